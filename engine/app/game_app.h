#pragma once
// The whole program behind main(): settings, reachability, the world with every
// engine system, the first scene, the play script and the frame loop, headless
// or in a window.

#include <functional>
#include <string>

#include "engine/app/options.h"

class TypeRegistry;

namespace engine {

struct GameSetup {
  // Registers the game's component types and statics (register_game_types).
  void (*register_game_types)(TypeRegistry& registry) = nullptr;
  std::string version;  // "0.1.0"
  // The real time in seconds that windowed frames are measured by; empty: the
  // steady clock. Tests give a clock of their own (frame times that vary).
  std::function<double()> frame_clock;
};

// Runs the game as `options` say and returns the program's exit code (kExitOk,
// kExitFailure). Problems are reported on stderr. Main thread; once per process.
int run_game(const Options& options, const GameSetup& setup);

// A program's whole main(): reads the command line, answers a bad option (status
// kExitUsage, with the usage), --help and --version itself, and otherwise runs
// the game. `program` names it in messages ("grumlet-run").
int program_main(int argc, char** argv, const char* program, const GameSetup& setup);

// The scene opened without --scene.
inline constexpr const char* kLoadingScene = "Loading";

}  // namespace engine
