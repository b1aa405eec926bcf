#include "game/pickups/magnet.h"
#include "game/pickups/shield.h"
#include "game/pickups/super_boot.h"
// Complete here: clang instantiates SuperBoot's reference to it in this file.
#include "game/player/player_controller.h"

// Program-start values.
bool Magnet::MagnetOff = true;
bool Shield::shieldOn = false;
bool Shield::shieldOff = true;
bool SuperBoot::SuperBootIsActive = false;
