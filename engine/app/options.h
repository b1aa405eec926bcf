#pragma once
// The command line of grumlet-run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/load_error.h"

namespace engine {

struct Options {
  bool headless = false;
  double dt = 1.0 / 60;               // seconds per headless frame
  std::optional<long long> frames;    // stop after this many frames
  std::string script;                 // play script file
  std::string scene;                  // scene name ("Game") or file; "" opens the loading scene
  std::optional<std::uint64_t> seed;  // absent: headless runs use 1, windowed runs a fresh seed
  std::string data_dir;               // "" is the default data folder
  std::optional<bool> online;         // --online / --offline
  bool ad_fill_always = true;         // --ad-fill always|never: the local ad network fills loads
  std::string screenshot;             // PNG of the last frame (windowed)
  std::string record;                 // --record: the session as a play script
  bool fullscreen = false;
  bool vsync = true;  // --no-vsync: frames as fast as they come, for measuring
  int window_width = 540, window_height = 960;
  bool help = false, version = false;
};

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a bad scene or script, a failed run
constexpr int kExitUsage = 2;    // a bad command line

// Parses the arguments after the program's name. Values follow their option as
// the next argument or after '=' (--frames=10). A bad command line is refused
// with an error that has no file: its text() is what is wrong ("unknown option --fly").
LoadResult<Options> parse_options(const std::vector<std::string>& args);
LoadResult<Options> parse_options(int argc, const char* const* argv);

// The usage text printed by --help and after a bad command line.
std::string usage_text();

}  // namespace engine
