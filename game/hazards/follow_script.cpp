/*
 * Flattens the path into a list once at start, then walks an index through it, one step per frame.
 * Points added to the path later are not followed.
 */
#include "game/hazards/follow_script.h"

#include <algorithm>

#include "platform/scene.h"
#include "platform/time.h"

namespace {
// Depth first: a point comes before its own children, and those come before its next sibling.
void descendants(const Transform& t, std::vector<ObjectRef>& out) {
  for (int i = 0; i < t.child_count(); ++i) {
    out.push_back(t.child(i)->game_object().ref());
    descendants(*t.child(i), out);
  }
}
}  // namespace

void FollowScript::reflect(Reflector& r) {
  r.value("Path", Path);
  r.value("followSpeed", followSpeed);
  r.value("Reverse", Reverse);
  r.value("_points", _points);
  r.value("_curPos", _curPos);
  r.value("_turnFinish", _turnFinish);
  r.method("Move", &FollowScript::Move);
}

void FollowScript::start() {
  _points.clear();
  if (!Path) return;
  _points.push_back(Path);
  descendants(Path->transform(), _points);
}

void FollowScript::update() { Move(); }

void FollowScript::Move() {
  const int count = static_cast<int>(_points.size());
  if (count == 0) return;
  // A path object without points is its own only target.
  _curPos = count == 1 ? 0 : std::clamp(_curPos, 1, count - 1);
  const ObjectRef& point = _points[static_cast<size_t>(_curPos)];
  if (!point) return;  // a point destroyed under the follower: stay put
  Transform& t = transform();
  const Vec3 target = point->transform().position();
  const Vec3 p = move_towards(t.position(), target, followSpeed * game_time::delta_time());
  t.set_position(p);
  // move_towards does not overshoot, so arrival leaves at most rounding error; the limit equals a
  // distance of 0.00001 units.
  if ((p - target).length_squared() < 1e-10f) {
    if (Reverse)
      _curPos += _turnFinish ? -1 : 1;
    else
      _curPos = _curPos == count - 1 ? 1 : _curPos + 1;
  }
  // The flag flips in every frame whose target is an end point, so on arrival it may point
  // outward. The clamp above repairs that: with four points, index 4 may step to 5, is clamped
  // back to 4, and the flipped flag leads to 3 in the next frame.
  if (_curPos >= count - 1 || _curPos <= 1) _turnFinish = !_turnFinish;
}
