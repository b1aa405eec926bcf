#pragma once
// The running state of one animator: parameter values, the current state and
// its clip time, and the cross-fade from the previous state. Plain logic with
// no scene access, so it is tested on its own; the Animator component drives it
// once per frame and applies object targets to transforms.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/controller.h"

namespace engine {

// A channel offset of an object target (or a node pose): position, rotation, scale.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
};

class AnimStateMachine {
 public:
  // Starts in the controller's default state at time 0, parameters at their defaults.
  explicit AnimStateMachine(std::shared_ptr<const Controller> controller);

  const Controller& controller() const { return *controller_; }

  // Parameters by id (animator_param_id). Unknown ids and ids of the other
  // kind are ignored; get_bool of those is false.
  void set_bool(int id, bool value);
  bool get_bool(int id) const;
  void set_trigger(int id);
  void reset_trigger(int id);
  // By index into controller().parameters (reflection); a trigger reads true while set.
  bool value(std::size_t index) const { return values_[index]; }
  void set_value(std::size_t index, bool v) { values_[index] = v; }

  // Advances by `dt` game seconds (scaled by the states' speeds), then takes at
  // most one transition (see docs/animation-format.md for the order).
  void update(float dt);
  // Enters `state` at time 0 without a blend (tests, scene files).
  void enter(int state);

  int state() const { return state_; }
  const std::string& state_name() const { return controller_->states[state_].name; }
  // Clip seconds into the current state (speed applied), and the fraction of
  // its clip played (a state without a clip counts as finished: +infinity).
  float state_time() const { return time_; }
  float normalized_time() const;
  bool blending() const { return prev_state_ >= 0; }

  // A model node's pose: the channels the current (and, while blending, the
  // previous) state drives replace or blend with the values passed in. False
  // when no state in play drives the node.
  bool node_pose(std::string_view node, Vec3* position, Quat* rotation, Vec3* scale) const;
  // An object target's offset from its own placement ("" is the animator's
  // object); identity where nothing drives it.
  Pose object_offset(std::string_view object_path) const;

 private:
  const NodeTracks* tracks(int state, std::string_view target, bool is_object) const;
  float clip_time(int state, float time) const;
  bool pose_of(std::string_view target, bool is_object, Vec3* p, Quat* r, Vec3* s) const;
  void start(int state, float blend);

  std::shared_ptr<const Controller> controller_;
  std::vector<bool> values_;
  int state_ = 0;
  float time_ = 0;
  int prev_state_ = -1;
  float prev_time_ = 0;
  float blend_elapsed_ = 0, blend_length_ = 0;
};

}  // namespace engine
