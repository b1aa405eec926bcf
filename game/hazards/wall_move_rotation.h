#pragma once
// Spinning walls: each frame the object turns about its own x axis (toward
// negative x) or its own z axis by 150 degrees per second. Colliders on the
// object and its children turn with it.

#include "platform/component.h"

class WallMoveRotationX : public Component {
  GR_COMPONENT(WallMoveRotationX)
 public:
  void update() override;
};

class WallMoveRotationZ : public Component {
  GR_COMPONENT(WallMoveRotationZ)
 public:
  void update() override;
};
