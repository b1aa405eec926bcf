/*
 * Filters collisions by tag, then disables the box collider if the object has one.
 */
#include "game/hazards/small_players.h"

#include "platform/physics.h"
#include "platform/scene.h"

void SmallPlayers::on_collision_enter(const Contact& other) {
  if (other.tag != "deathWall") return;
  if (auto* box = get_component<BoxCollider>()) box->set_enabled(false);
}
