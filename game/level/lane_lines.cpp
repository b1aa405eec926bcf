/*
 * Compares each line set's own active flag with the current mode and calls set_active only on a
 * mismatch, skipping unset references.
 */
#include "game/level/lane_lines.h"

#include "game/player/player_controller.h"
#include "platform/scene.h"

void LaneLines::reflect(Reflector& r) {
  r.value("hardLines", hardLines);
  r.value("easyLines", easyLines);
}

void LaneLines::update() {
  const bool hard = PlayerController::Mode;
  if (hardLines && hardLines->active_self() != hard) hardLines->set_active(hard);
  if (easyLines && easyLines->active_self() == hard) easyLines->set_active(!hard);
}
