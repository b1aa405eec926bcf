/*
 * Holds the pickups' shared flags, starting with magnet, shield and boost off.
 */
#include "game/pickups/magnet.h"
#include "game/pickups/shield.h"
#include "game/pickups/super_boot.h"

// Program-start values.
bool Magnet::MagnetOff = true;
bool Shield::shieldOn = false;
bool Shield::shieldOff = true;
bool SuperBoot::SuperBootIsActive = false;
