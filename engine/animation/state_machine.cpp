/*
 * Plays one controller: update() advances the clip clocks and takes a transition, and the pose
 * functions sample the current state's clip, mixed with the previous state's during a blend.
 * Posing changes nothing in the machine, so many targets can be asked for between updates. At most
 * one previous state is kept, and prev_state_ is -1 when no blend runs.
 */
#include "engine/animation/state_machine.h"

#include <cmath>
#include <limits>

namespace engine {

AnimStateMachine::AnimStateMachine(std::shared_ptr<const Controller> controller)
    : controller_(std::move(controller)) {
  // values_ runs parallel to the controller's parameters. The controller must not be null, as it
  // is read here at once.
  for (const AnimParameter& p : controller_->parameters) values_.push_back(p.default_value);
  state_ = controller_->default_state;
}

void AnimStateMachine::set_bool(int id, bool value) {
  int i = controller_->parameter_index(id);
  if (i >= 0 && controller_->parameters[i].kind == AnimParameter::Kind::Bool) values_[i] = value;
}

bool AnimStateMachine::get_bool(int id) const {
  int i = controller_->parameter_index(id);
  return i >= 0 && controller_->parameters[i].kind == AnimParameter::Kind::Bool && values_[i];
}

void AnimStateMachine::set_trigger(int id) {
  int i = controller_->parameter_index(id);
  if (i >= 0 && controller_->parameters[i].kind == AnimParameter::Kind::Trigger) values_[i] = true;
}

void AnimStateMachine::reset_trigger(int id) {
  int i = controller_->parameter_index(id);
  if (i >= 0 && controller_->parameters[i].kind == AnimParameter::Kind::Trigger) values_[i] = false;
}

float AnimStateMachine::normalized_time() const {
  int clip = controller_->states[state_].clip;
  if (clip < 0) return std::numeric_limits<float>::infinity();
  return time_ / controller_->clips[clip].length;
}

void AnimStateMachine::enter(int state) {
  state_ = state;
  time_ = 0;
  prev_state_ = -1;
}

void AnimStateMachine::start(int state, float blend) {
  if (blend > 0) {
    // The outgoing state takes its clock along, and update() keeps advancing it, so it goes on
    // moving while it fades. A start during a blend replaces the older previous state.
    prev_state_ = state_;
    prev_time_ = time_;
    blend_elapsed_ = 0;
    blend_length_ = blend;
  } else {
    prev_state_ = -1;
  }
  state_ = state;
  time_ = 0;
}

void AnimStateMachine::update(float dt) {
  const auto& states = controller_->states;
  time_ += dt * states[state_].speed;
  if (prev_state_ >= 0) {
    prev_time_ += dt * states[prev_state_].speed;
    blend_elapsed_ += dt;
    if (blend_elapsed_ >= blend_length_) prev_state_ = -1;
  }

  // "any" transitions come first, then the current state's, each in file order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimTransition& t : controller_->transitions) {
      if (pass == 0 ? t.from != -1 : t.from != state_) continue;
      // Without this, an "any" transition whose bool stays true would restart its target on every
      // update.
      if (pass == 0 && t.to == state_ && !t.to_self) continue;
      // A state without a clip has infinite normalized time, so it passes any exit time on the
      // first update.
      if (t.has_exit_time && normalized_time() < t.exit_time) continue;
      bool holds = true;
      for (const AnimCondition& c : t.conditions) holds = holds && values_[c.parameter] == c.value;
      if (!holds) continue;
      // Triggers are used up only by the transition taken; one tested by a transition that did not
      // hold stays set for later updates.
      for (const AnimCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].kind == AnimParameter::Kind::Trigger)
          values_[c.parameter] = false;
      start(t.to, t.blend);
      return;
    }
  }
}

const NodeTracks* AnimStateMachine::tracks(int state, std::string_view target, bool is_object) const {
  int clip = controller_->states[state].clip;
  if (clip < 0) return nullptr;
  for (const NodeTracks& n : controller_->clips[clip].nodes) {
    if (n.is_object != is_object) continue;
    if (is_object ? n.object_path == target : n.target == target) return &n;
  }
  return nullptr;
}

// Needs a state with a clip, which pose_of() ensures by calling tracks() first. At 5 s a looping 2
// s clip is sampled at 1 s, a non-looping one at its end, 2 s.
float AnimStateMachine::clip_time(int state, float time) const {
  const AnimClip& clip = controller_->clips[controller_->states[state].clip];
  if (clip.loop) return std::fmod(time, clip.length);
  return std::min(time, clip.length);
}

bool AnimStateMachine::pose_of(std::string_view target, bool is_object, Vec3* p, Quat* r, Vec3* s) const {
  const NodeTracks* cur = tracks(state_, target, is_object);
  const NodeTracks* prev = prev_state_ >= 0 ? tracks(prev_state_, target, is_object) : nullptr;
  if (!cur && !prev) return false;
  float tc = cur ? clip_time(state_, time_) : 0;
  float tp = prev ? clip_time(prev_state_, prev_time_) : 0;
  // w is the weight of the current state; the given values stand in for a
  // state that does not drive a channel, so a fade never pops.
  float w = prev_state_ >= 0 ? std::min(blend_elapsed_ / blend_length_, 1.0f) : 1.0f;
  auto mix3 = [&](const Vec3Track* c, const Vec3Track* q, float tcv, float tpv, Vec3* out) {
    if (!c && !q) return;
    // *out still holds the caller's value here. If only the previous state drives the channel,
    // with sample 4 and given value 0, a weight of 0.25 yields 3.
    Vec3 from = q ? q->sample(tpv) : *out;
    Vec3 to = c ? c->sample(tcv) : *out;
    *out = w >= 1 ? to : lerp(from, to, w);
  };
  auto pick3 = [](const NodeTracks* n, Vec3Track NodeTracks::*m) -> const Vec3Track* {
    return n && !(n->*m).empty() ? &(n->*m) : nullptr;
  };
  mix3(pick3(cur, &NodeTracks::position), pick3(prev, &NodeTracks::position), tc, tp, p);
  mix3(pick3(cur, &NodeTracks::scale), pick3(prev, &NodeTracks::scale), tc, tp, s);
  const QuatTrack* rc = cur && !cur->rotation.empty() ? &cur->rotation : nullptr;
  const QuatTrack* rp = prev && !prev->rotation.empty() ? &prev->rotation : nullptr;
  if (rc || rp) {
    Quat from = rp ? rp->sample(tp) : *r;
    Quat to = rc ? rc->sample(tc) : *r;
    *r = w >= 1 ? to : slerp(from, to, w);
  }
  return true;
}

bool AnimStateMachine::node_pose(std::string_view node, Vec3* position, Quat* rotation, Vec3* scale) const {
  // Local copies let a caller pass null for channels it does not want, and leave its values
  // untouched when the result is false.
  Vec3 p = position ? *position : Vec3{};
  Quat r = rotation ? *rotation : Quat{};
  Vec3 s = scale ? *scale : Vec3::one();
  if (!pose_of(node, false, &p, &r, &s)) return false;
  if (position) *position = p;
  if (rotation) *rotation = r;
  if (scale) *scale = s;
  return true;
}

Pose AnimStateMachine::object_offset(std::string_view object_path) const {
  Pose pose;
  pose_of(object_path, true, &pose.position, &pose.rotation, &pose.scale);
  return pose;
}

}  // namespace engine
