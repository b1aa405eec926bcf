#include "game/game_types.h"

void register_sandbox_types(TypeRegistry& registry) {
  (void)registry;
}
