#pragma once
// Moves its object along a path of points each frame: the `Path` object's
// descendants in hierarchy order (the path object itself leads the list and is
// no target while the path has a point). With Reverse it goes back and forth
// between the first and the last point; without, it loops from the last point
// straight back to the first.
//
// Scene-set: Path, followSpeed, Reverse.

#include <vector>

#include "platform/component.h"

class FollowScript : public Component {
  GR_COMPONENT(FollowScript)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // One frame's step along the path.
  void Move();

  ObjectRef Path;
  float followSpeed = 5;  // units per second
  bool Reverse = true;

 private:
  std::vector<ObjectRef> _points;
  int _curPos = 1;
  bool _turnFinish = false;
};
