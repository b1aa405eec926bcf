/*
 * Registers the hazard component types, and one static value, with the type registry that the
 * caller passes in.
 */
#include "game/game_types.h"
#include "game/hazards/button_cube_script.h"
#include "game/hazards/death_cause.h"
#include "game/hazards/dino_controller.h"
#include "game/hazards/dino_spawner.h"
#include "game/hazards/dino_walk_animation.h"
#include "game/hazards/fire_cube.h"
#include "game/hazards/fire_cubes.h"
#include "game/hazards/follow_script.h"
#include "game/hazards/force_to_player.h"
#include "game/hazards/line_controller.h"
#include "game/hazards/line_spawner.h"
#include "game/hazards/meteor_shower_spawner.h"
#include "game/hazards/path_script.h"
#include "game/hazards/set_default_position.h"
#include "game/hazards/small_players.h"
#include "game/hazards/wall_move_rotation.h"
#include "game/hazards/wall_riser.h"

void register_hazards_types(TypeRegistry& registry) {
  registry.component<WallRiser>();
  registry.component<ButtonCubeScript>();
  // The two spinning walls share a header but are separate types, one per axis, so each needs its
  // own registration.
  registry.component<WallMoveRotationX>();
  registry.component<WallMoveRotationZ>();
  registry.component<SetDefaultPosition>();
  registry.component<DinoController>();
  registry.component<DinoSpawner>();
  registry.component<DinoWalkAnimation>();
  registry.component<FollowScript>();
  registry.component<PathScript>();
  registry.component<ForceToPlayer>();
  registry.component<SmallPlayers>();
  registry.component<LineController>();
  registry.component<LineSpawner>();
  registry.component<FireCube>();
  // Not a repeat of the line above: the names differ in case and a final s. FireCube is the
  // emitter, and this is the projectile that its templates must carry.
  registry.component<fireCubes>();
  registry.component<MeteorShowerSpawner>();
  registry.component<DeathCause>();
  // The field belongs to the class and not to an instance, so it is registered here by address
  // under its full name.
  registry.add_static("DeathCause.LastCaption", &DeathCause::LastCaption);
}
