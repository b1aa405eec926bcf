#include "game/game_types.h"

void register_player_types(TypeRegistry& registry) {
  (void)registry;
}
