#include "engine/core/drawn_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_access.h"
#include "platform/scene.h"

namespace engine {

namespace {

using EA = EngineAccess;

// Idle entries are swept out every so many steps.
constexpr uint64_t kSweepEvery = 32;

Quat nlerp(Quat a, Quat b, float t) {
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t), std::lerp(a.w, b.w, t)};
  const float l = std::sqrt(dot(q, q));
  return l > 1e-9f ? Quat{q.x / l, q.y / l, q.z / l, q.w / l} : b;
}

// One coordinate: blended while it is still where the last step left it; set
// since (outside a step) it is drawn where it was set.
float blend_axis(float now, float prev, float curr, float k) {
  return now == curr ? std::lerp(prev, curr, k) : now;
}

}  // namespace

DrawnMotion::~DrawnMotion() {
  if (recorder_ == this) recorder_ = nullptr;
}

bool DrawnMotion::valid(const Entry& e) const {
  GameObject* o = e.object.get();
  return o && &o->transform() == e.transform;
}

DrawnMotion::Entry& DrawnMotion::entry_of(Transform& t) {
  uint32_t& index = EA::drawn_entry(t);
  if (index == 0) {
    Entry e;
    e.object = ObjectRef(&t.game_object());
    e.transform = &t;
    entries_.push_back(e);
    index = static_cast<uint32_t>(entries_.size());
  }
  return entries_[index - 1];
}

// Drops the entries of destroyed objects and of those that neither moved in
// the last step nor slide. Only valid entries are told their new place.
void DrawnMotion::sweep() {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const bool live = valid(e);
    if (live && (e.step == step_ || e.slide_left > 0)) {
      if (kept != i) entries_[kept] = e;
      EA::drawn_entry(*entries_[kept].transform) = static_cast<uint32_t>(kept + 1);
      ++kept;
    } else if (live) {
      EA::drawn_entry(*e.transform) = 0;
    }
  }
  entries_.resize(kept);
}

void DrawnMotion::begin_step() {
  if (step_ % kSweepEvery == 0 && !entries_.empty()) sweep();
  ++step_;
  recording_ = true;
  recorder_ = this;
}

void DrawnMotion::end_step() {
  recording_ = false;
  recorder_ = nullptr;
}

// Every change a step makes passes here (the stars' spin alone, hundreds of
// times a step): as little as possible. A template changed in a step costs an
// entry that is never drawn and swept out.
void DrawnMotion::before_change(Transform& t) {
  Entry& e = entry_of(t);
  if (e.step == step_) return;
  e.step = step_;
  e.set_since = false;
  e.prev_position = t.local_position();
  e.prev_rotation = t.local_rotation();
}

void DrawnMotion::before_frame_change(Transform& t) {
  Entry& e = entries_[EA::drawn_entry(t) - 1];
  if (e.step != step_ || e.set_since) return;
  e.set_since = true;
  e.curr_position = t.local_position();
  e.curr_rotation = t.local_rotation();
}

void DrawnMotion::forget(Transform& t) {
  const uint32_t index = EA::drawn_entry(t);
  if (index == 0) return;
  Entry& e = entries_[index - 1];
  // Changes later in the same step are step motion from where it stands now.
  e.step = 0;
  if (e.slide_left > 0) --sliding_;
  e.slide_left = 0;
}

Vec3 DrawnMotion::slide_now(const Entry& e) {
  if (e.slide_left <= 0 || e.slide_total <= 0) return {};
  const float r = e.slide_left / e.slide_total;  // 1 at the start, 0 at the end
  return e.slide_offset * (r * r);
}

void DrawnMotion::slide(Transform& t, Vec3 offset, float seconds) {
  if (EA::is_template(t.game_object())) return;
  Entry& e = entry_of(t);
  const Vec3 from = slide_now(e) + offset;
  if (e.slide_left > 0) --sliding_;
  e.slide_left = 0;
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  e.slide_offset = from;
  e.slide_left = e.slide_total = seconds;
  ++sliding_;
}

void DrawnMotion::advance(float dt) {
  if (sliding_ == 0 || !(dt > 0)) return;
  for (Entry& e : entries_) {
    if (e.slide_left <= 0) continue;
    e.slide_left = std::max(0.0f, e.slide_left - dt);
    if (e.slide_left <= 0) --sliding_;
  }
}

bool DrawnMotion::drawn_local(const Transform& t, DrawnPose* out) const {
  const uint32_t index = EA::drawn_entry(t);
  if (index == 0) return false;
  const Entry& e = entries_[index - 1];
  Vec3 p = t.local_position();
  Quat q = t.local_rotation();
  if (e.step == step_ && !recording_) {
    const float k = blend_;
    if (!e.set_since) {
      p = {std::lerp(e.prev_position.x, p.x, k), std::lerp(e.prev_position.y, p.y, k),
           std::lerp(e.prev_position.z, p.z, k)};
      q = nlerp(e.prev_rotation, q, k);
    } else {
      p = {blend_axis(p.x, e.prev_position.x, e.curr_position.x, k),
           blend_axis(p.y, e.prev_position.y, e.curr_position.y, k),
           blend_axis(p.z, e.prev_position.z, e.curr_position.z, k)};
      if (q == e.curr_rotation) q = nlerp(e.prev_rotation, e.curr_rotation, k);
    }
  }
  p += slide_now(e);
  out->position = p;
  out->rotation = q;
  return true;
}

DrawnPose DrawnMotion::drawn_world(const Transform& t) const {
  DrawnPose pose;
  if (!drawn_local(t, &pose)) pose = {t.local_position(), t.local_rotation()};
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    DrawnPose up;
    if (!drawn_local(*p, &up)) up = {p->local_position(), p->local_rotation()};
    pose.position = up.rotation * scale(p->local_scale(), pose.position) + up.position;
    pose.rotation = up.rotation * pose.rotation;
  }
  return pose;
}

}  // namespace engine
