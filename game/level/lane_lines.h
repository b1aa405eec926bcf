#pragma once
// The lane lines along the whole floor, from the first metre of every level to
// its end (bonus levels included). Two line sets, one per mode, are children of
// the floor, so they stretch with it at every build; the set of the current
// mode shows, the other hides.
//
// Scene-set: hardLines, easyLines (each with its renderers; their local
// transforms undo the floor's width of their mode). On the floor object.

#include "platform/component.h"

class LaneLines : public Component {
  GR_COMPONENT(LaneLines)
 public:
  void reflect(Reflector& r) override;
  // Every frame, so a mode switch on the start screen shows its lanes at once.
  void update() override;

  ObjectRef hardLines, easyLines;
};
