#pragma once
// Flies its object along a figure of eight around where it started, so a trail
// behind it has something to draw.

#include "platform/component.h"

class DemoMover : public Component {
  GR_COMPONENT(DemoMover)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  float radius = 2;    // units
  float speed = 1.2f;  // radians of the loop per second
  float bob = 0.4f;    // units up and down

 private:
  Vec3 centre_{};
  float phase_ = 0;
};
