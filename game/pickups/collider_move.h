#pragma once
// Keeps an object on the character: each physics step, `Collider` goes to the
// position of `player`. The Game scene uses it for the magnet's big sphere,
// which must stay centred on the character. Scene-set: player, Collider.

#include "platform/component.h"

class ColliderMove : public Component {
  GR_COMPONENT(ColliderMove)
 public:
  void reflect(Reflector& r) override;
  void fixed_update() override;

  ObjectRef player;
  ObjectRef Collider;
};
