// grumlet-examples: the game's program with the engine's example scenes (Demo,
// Sandbox) registered as well: grumlet-examples --scene Sandbox

#include "engine/app/game_app.h"
#include "examples/example_types.h"
#include "game/game_types.h"

namespace {

void register_everything(TypeRegistry& registry) {
  register_game_types(registry);
  register_example_types(registry);
}

}  // namespace

int main(int argc, char** argv) {
  return engine::program_main(argc, argv, "grumlet-examples", {&register_everything, GR_VERSION});
}
