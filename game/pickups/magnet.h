#pragma once
// The magnet pickup's shared state. The pickup's behaviour (drawing stars in,
// its timers) comes with the pickups; the run loop and the finish already set
// the flag to switch the effect off.

#include "platform/component.h"

class Magnet : public Component {
  GR_COMPONENT(Magnet)
 public:
  // True while the magnet effect is off (main thread only).
  static bool MagnetOff;
};
