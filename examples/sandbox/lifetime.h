#pragma once
// Sandbox: destroys its object `seconds` after start.

#include "platform/component.h"

class Lifetime : public Component {
  GR_COMPONENT(Lifetime)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  float seconds = 1;  // game time
};
