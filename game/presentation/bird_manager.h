#pragma once
// The ring of birds over a dead character: each frame every node of Birds turns
// by -3 degrees about its own vertical axis, whatever the frame's length. A node
// is a pivot at the ring's centre with its bird out on the rim, so the turn
// carries the bird round.
//
// Scene-set: Birds. One in the scene, on the birds' holder, which the death
// handling shows at the character and hides at the respawn.

#include <vector>

#include "platform/component.h"

class BirdManager : public Component {
  GR_COMPONENT(BirdManager)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  // One frame of the birds' turn.
  void BirdRotate();

  static constexpr float kTurnPerFrame = -3;  // degrees

  std::vector<ObjectRef> Birds;
};
