#include "game/game_types.h"

void register_level_types(TypeRegistry& registry) {
  (void)registry;
}
