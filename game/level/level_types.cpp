#include "game/game_types.h"
#include "game/level/map_creator.h"
#include "game/level/wall.h"
#include "game/player/player_controller.h"  // complete for the references to it

void register_level_types(TypeRegistry& registry) {
  registry.component<MapCreator>();
  registry.component<Wall>();
  registry.add_static("MapCreator.addWallsPadding", &MapCreator::addWallsPadding);
}
