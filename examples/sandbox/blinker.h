#pragma once
// Sandbox: a routine that switches `target` on and off every `period` seconds
// and counts the switches. The routine stops while this object is inactive.

#include "platform/component.h"

class Blinker : public Component {
  GR_COMPONENT(Blinker)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;

  ObjectRef target;     // switched on and off (not this object: that would stop the routine)
  float period = 0.5f;  // seconds of game time
  int blinks = 0;

 private:
  Routine Blink();
};
