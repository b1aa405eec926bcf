/*
 * Runs the folder lists one after another on the same registry; a new list needs its call here.
 */
#include "game/game_types.h"

void register_game_types(TypeRegistry& registry) {
  register_progression_types(registry);
  register_level_types(registry);
  register_player_types(registry);
  register_presentation_types(registry);
  register_ui_types(registry);
  register_pickups_types(registry);
  register_hazards_types(registry);
  register_ads_types(registry);
}
