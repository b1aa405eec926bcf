#include "game/game_types.h"

void register_ui_types(TypeRegistry& registry) {
  (void)registry;
}
