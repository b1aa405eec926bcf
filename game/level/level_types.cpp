/*
 * Registers the level components by type and exposes two MapCreator statics by name, apart from
 * the per-instance values that reflect lists.
 */
#include "game/game_types.h"
#include "game/level/lane_lines.h"
#include "game/level/map_creator.h"
#include "game/level/wall.h"

void register_level_types(TypeRegistry& registry) {
  registry.component<MapCreator>();
  registry.component<Wall>();
  registry.component<LaneLines>();
  registry.add_static("MapCreator.addWallsPadding", &MapCreator::addWallsPadding);
  registry.add_static("MapCreator._cubesOnBackgroundCount", &MapCreator::_cubesOnBackgroundCount);
}
