/*
 * Makes the pickup components and their static flags known to the type registry. Components are
 * registered by type; each flag goes in under a dotted name with the address of the variable
 * itself, so the registry is handed the live flag rather than its current value.
 */
#include "game/game_types.h"
#include "game/pickups/collider_move.h"
#include "game/pickups/magnet.h"
#include "game/pickups/magnet_mover.h"
#include "game/pickups/power_up.h"
#include "game/pickups/shield.h"
#include "game/pickups/shield_mover.h"
#include "game/pickups/star_controller.h"
#include "game/pickups/super_boot.h"

void register_pickups_types(TypeRegistry& registry) {
  registry.component<StarController>();
  registry.component<Magnet>();
  registry.component<MagnetMover>();
  registry.component<Shield>();
  registry.component<ShieldMover>();
  registry.component<SuperBoot>();
  registry.component<PowerUp>();
  registry.component<ColliderMove>();
  registry.add_static("Magnet.MagnetOff", &Magnet::MagnetOff);
  registry.add_static("Shield.shieldOn", &Shield::shieldOn);
  registry.add_static("Shield.shieldOff", &Shield::shieldOff);
  registry.add_static("SuperBoot.SuperBootIsActive", &SuperBoot::SuperBootIsActive);
}
