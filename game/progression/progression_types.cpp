#include "game/game_types.h"

void register_progression_types(TypeRegistry& registry) {
  (void)registry;
}
