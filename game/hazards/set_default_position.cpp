/*
 * Stores the position on awake and restores it by a named timer that update schedules during a
 * game over; rotation and velocity are left alone.
 */
#include "game/hazards/set_default_position.h"

#include "game/progression/game_controller.h"
#include "platform/scene.h"

void SetDefaultPosition::reflect(Reflector& r) {
  r.value("_pos", _pos);
  r.method("SetDefaultPos", &SetDefaultPosition::SetDefaultPos);
}

void SetDefaultPosition::awake() { _pos = transform().position(); }

void SetDefaultPosition::update() {
  if (GameController::IsGameOver) invoke("SetDefaultPos", 5);
}

void SetDefaultPosition::SetDefaultPos() { transform().set_position(_pos); }
