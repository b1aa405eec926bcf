#pragma once
// Marks a power-up template (magnet, shield) for the level generator, which
// reads maksLevel from the template itself when it draws the template's
// countdown. Set on the template in the scene; copies carry it unread.

#include "platform/component.h"

class PowerUp : public Component {
  GR_COMPONENT(PowerUp)
 public:
  void reflect(Reflector& r) override { r.value("maksLevel", maksLevel); }

  // The largest countdown (in builds) the template gets after it is placed:
  // 0 places it on every normal build.
  int maksLevel = 0;
};
