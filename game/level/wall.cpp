#include "game/level/wall.h"

void Wall::reflect(Reflector& r) {
  r.value("minLevel", minLevel);
  r.value("maxLevel", maxLevel);
}
