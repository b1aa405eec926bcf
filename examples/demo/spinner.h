#pragma once
// Turns its object about a local axis at a steady rate (the demo's spinning cubes).

#include "platform/component.h"

class Spinner : public Component {
  GR_COMPONENT(Spinner)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  Vec3 axis{0, 1, 0};  // in the object's own space
  float speed = 90;    // degrees per second of game time
};
