#include "game/game_types.h"
#include "game/pickups/magnet.h"
#include "game/pickups/shield.h"
#include "game/pickups/super_boot.h"

void register_pickups_types(TypeRegistry& registry) {
  registry.add_static("Magnet.MagnetOff", &Magnet::MagnetOff);
  registry.add_static("Shield.shieldOn", &Shield::shieldOn);
  registry.add_static("Shield.shieldOff", &Shield::shieldOff);
  registry.add_static("SuperBoot.SuperBootIsActive", &SuperBoot::SuperBootIsActive);
}
