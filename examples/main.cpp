// grumlet-examples: the game's program with the engine's example scenes (Demo,
// Sandbox) registered as well: grumlet-examples --scene Sandbox

#include <cstdio>

#include "engine/app/game_app.h"
#include "engine/app/options.h"
#include "engine/assets/json_file.h"
#include "examples/example_types.h"
#include "game/game_types.h"

namespace {

void register_everything(TypeRegistry& registry) {
  register_game_types(registry);
  register_example_types(registry);
}

}  // namespace

int main(int argc, char** argv) {
  engine::ParsedOptions parsed = engine::parse_options(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "grumlet-examples: %s\n\n%s", engine::escape_controls(parsed.error).c_str(),
                 engine::usage_text().c_str());
    return engine::kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(engine::usage_text().c_str(), stdout);
    return engine::kExitOk;
  }
  if (parsed.options.version) {
    std::printf("grumlet-examples %s\n", GR_VERSION);
    return engine::kExitOk;
  }
  return engine::run_game(parsed.options, {&register_everything, GR_VERSION});
}
