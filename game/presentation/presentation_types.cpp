#include "game/game_types.h"

void register_presentation_types(TypeRegistry& registry) {
  (void)registry;
}
