#pragma once
// The points of a path, for level designers: an editor draws lines between
// them. The running game does nothing with it. Scene-set: points.

#include <vector>

#include "platform/component.h"

class PathScript : public Component {
  GR_COMPONENT(PathScript)
 public:
  void reflect(Reflector& r) override { r.value("points", points); }

  std::vector<ObjectRef> points;
};
