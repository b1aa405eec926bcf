// grumlet-run: reads the command line and hands over to the engine's app, with
// the game's types.

#include <cstdio>

#include "engine/app/game_app.h"
#include "engine/app/options.h"
#include "engine/assets/json_file.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  engine::ParsedOptions parsed = engine::parse_options(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "grumlet-run: %s\n\n%s", engine::escape_controls(parsed.error).c_str(),
                 engine::usage_text().c_str());
    return engine::kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(engine::usage_text().c_str(), stdout);
    return engine::kExitOk;
  }
  if (parsed.options.version) {
    std::printf("grumlet-run %s\n", GR_VERSION);
    return engine::kExitOk;
  }
  return engine::run_game(parsed.options, {&register_game_types, GR_VERSION});
}
