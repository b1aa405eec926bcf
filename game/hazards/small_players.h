#pragma once
// A small figure that a deadly wall knocks out of the world: when an object
// tagged "deathWall" hits it, its own box collider switches off and it falls
// through the floor.

#include "platform/component.h"

class SmallPlayers : public Component {
  GR_COMPONENT(SmallPlayers)
 public:
  void on_collision_enter(const Contact& other) override;
};
