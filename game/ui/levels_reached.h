#pragma once
// The start screen's line of how far the player has come in each mode, such as
// "Hard: level 14    Easy: level 22", refreshed every frame from the level
// counters. Put it on the object of that Text.

#include <string>

#include "platform/component.h"

class LevelsReached : public Component {
  GR_COMPONENT(LevelsReached)
 public:
  void reflect(Reflector& r) override;
  void late_update() override;

  static std::string line(int hard, int easy);
};
