#pragma once
// Carries the magnet display with the character: each physics step, `magnet`
// goes to the character's position of that step, 0.125 to the left and 1.3 up.
// One in the scene; scene-set: player, magnet.

#include "platform/component.h"

class MagnetMover : public Component {
  GR_COMPONENT(MagnetMover)
 public:
  void reflect(Reflector& r) override;
  void fixed_update() override;

  ObjectRef player;
  ObjectRef magnet;

 private:
  Vec3 _vector{};  // the character's position read in the last step
};
