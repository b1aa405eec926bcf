#pragma once
// Every component type and static field of the game, registered so that scenes,
// dumps and tests can name them. The executable calls this once at start.

#include "platform/component.h"

void register_game_types(TypeRegistry& registry);

// One list per game folder.
void register_progression_types(TypeRegistry& registry);
void register_level_types(TypeRegistry& registry);
void register_player_types(TypeRegistry& registry);
void register_presentation_types(TypeRegistry& registry);
void register_ui_types(TypeRegistry& registry);
void register_pickups_types(TypeRegistry& registry);
void register_hazards_types(TypeRegistry& registry);
void register_ads_types(TypeRegistry& registry);
