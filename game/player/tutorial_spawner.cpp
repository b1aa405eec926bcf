/*
 * Copies the tutorial hints under this object before the character looks them up, since that
 * lookup goes by name.
 */
#include "game/player/tutorial_spawner.h"

#include "platform/scene.h"
#include "platform/settings.h"

void TutorialSpawner::reflect(Reflector& r) {
  r.value("Tutorial", Tutorial);
  r.value("Player", Player);
}

void TutorialSpawner::start() {
  if (settings::get_int("currentlevel") != 0 || !Tutorial) return;
  scene::instantiate(Tutorial, &game_object());
  if (Player) Player->InitTutorialControl();
}
