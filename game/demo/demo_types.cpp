#include "game/game_types.h"

void register_demo_types(TypeRegistry& registry) {
  (void)registry;
}
