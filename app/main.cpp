// grumlet-run: the engine's program with the game's types.

#include "engine/app/game_app.h"
#include "game/game_types.h"

int main(int argc, char** argv) {
  return engine::program_main(argc, argv, "grumlet-run", {&register_game_types, GR_VERSION});
}
