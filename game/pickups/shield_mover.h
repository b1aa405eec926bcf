#pragma once
// Carries the shield bubble with the character: each physics step, `shield`
// goes exactly to the character's position. One in the scene; scene-set:
// player, shield.

#include "platform/component.h"

class ShieldMover : public Component {
  GR_COMPONENT(ShieldMover)
 public:
  void reflect(Reflector& r) override;
  void fixed_update() override;

  ObjectRef player;
  ObjectRef shield;

 private:
  Vec3 vector{};  // the character's position read in the last step
};
