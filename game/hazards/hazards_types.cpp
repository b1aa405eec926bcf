#include "game/game_types.h"
#include "game/hazards/button_cube_script.h"
#include "game/hazards/set_default_position.h"
#include "game/hazards/wall_move_rotation.h"
#include "game/hazards/wall_riser.h"

void register_hazards_types(TypeRegistry& registry) {
  registry.component<WallRiser>();
  registry.component<ButtonCubeScript>();
  registry.component<WallMoveRotationX>();
  registry.component<WallMoveRotationZ>();
  registry.component<SetDefaultPosition>();
}
