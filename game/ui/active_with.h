#pragma once
// Keeps objects of the world shown exactly while a screen is: the start
// screen's character displays stand in the world, in front of the camera, and
// go with the start screen when a run starts.
//
// Scene-set: screen (the panel to follow), targets (the objects to show and
// hide). Put it on an object that stays active.

#include <vector>

#include "platform/component.h"

class ActiveWith : public Component {
  GR_COMPONENT(ActiveWith)
 public:
  void reflect(Reflector& r) override;
  void late_update() override;

  ObjectRef screen;
  std::vector<ObjectRef> targets;
};
