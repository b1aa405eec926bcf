#pragma once
// Puts an object back where it was created after the character died: in every
// frame of a game over it schedules "SetDefaultPos" five seconds later, so the
// object is back five seconds after the death and stays pinned there until
// five seconds after the respawn.

#include "platform/component.h"

class SetDefaultPosition : public Component {
  GR_COMPONENT(SetDefaultPosition)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // Puts the object back; also the "SetDefaultPos" timer.
  void SetDefaultPos();

 private:
  Vec3 _pos{};
};
