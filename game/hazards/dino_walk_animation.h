#pragma once
// Plays the creature's walk cycle while it is on the move and its idle pose at
// home: each frame sets the "Walk" bool of the animator on the same object from
// the creature's rigid body (not kinematic, and going faster than walkSpeed
// across the floor). It only reads the body: the chase itself is the
// DinoController's.
//
// Scene-set: walkSpeed; an Animator and a Rigidbody on the same object.

#include "platform/component.h"

class DinoWalkAnimation : public Component {
  GR_COMPONENT(DinoWalkAnimation)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  float walkSpeed = 0.5f;  // units per second across the floor
};
