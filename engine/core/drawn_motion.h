#pragma once
// Where objects are drawn between physics steps. The steps move the world 50
// times a second while frames come at the display's own rate; drawing the
// stepped state as it stands makes everything stand still in some frames and
// jump in others. This record keeps, for each object a step moved, its local
// pose before and after the last step that moved it, and draws it between the
// two at the frame's place between steps (blend = time not yet stepped / step).
//
// Game logic, physics and dumps' "position" keep reading the stepped state;
// only what is drawn (and the camera's eye) is blended. A move made outside a
// step (a respawn, a continue, a lane recovery: anything a frame hook, timer or
// routine sets) is drawn at once on each axis it changed, never blended across;
// an object created, or activated again, is drawn where it stands.
//
// A slide is a drawn offset that eases back to nothing over a short time: an
// object set somewhere at once by the rules can be seen travelling there.
//
// One per world. Main thread.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

class Transform;

namespace engine {

struct DrawnPose {
  Vec3 position{};
  Quat rotation{};
};

class DrawnMotion {
 public:
  DrawnMotion() = default;
  DrawnMotion(const DrawnMotion&) = delete;
  DrawnMotion& operator=(const DrawnMotion&) = delete;
  ~DrawnMotion();

  // Around one physics step (its step hooks, the world's step and its contacts):
  // changes to transforms in between are step motion.
  void begin_step();
  void end_step();
  // begin_step .. end_step for a scope, also when a hook throws (a failed check).
  struct StepRecording {
    explicit StepRecording(DrawnMotion& d) : motion(d) { motion.begin_step(); }
    ~StepRecording() { motion.end_step(); }
    StepRecording(const StepRecording&) = delete;
    StepRecording& operator=(const StepRecording&) = delete;
    DrawnMotion& motion;
  };
  bool recording() const { return recording_; }
  // The recording step's world, if any (what Transform's setters ask).
  static DrawnMotion* recorder() { return recorder_; }

  // Before `t` first changes in the recording step: keeps where it stood.
  void before_change(Transform& t);
  // Before `t`, known to this record, changes outside a step: keeps where the
  // last step left it, so the axes set now are drawn at once.
  void before_frame_change(Transform& t);
  // Drops what is known of `t`: it is drawn where it stands from now (an
  // activated object, a teleport inside a step).
  void forget(Transform& t);

  // The frame's place between the last step and the next, 0 .. 1.
  void set_blend(float blend) { blend_ = blend; }
  float blend() const { return blend_; }

  // `t` is drawn `offset` (its parent's axes, units) away from its place,
  // easing back to it over `seconds` of game time (quick at first, gentle at
  // the end). A new slide replaces a running one, starting from where that one
  // is drawn now. seconds <= 0 ends a slide.
  void slide(Transform& t, Vec3 offset, float seconds);
  // Runs the slides down by one frame's game time.
  void advance(float dt);

  // The local pose `t` is drawn at, or false when that is simply where it stands.
  bool drawn_local(const Transform& t, DrawnPose* out) const;
  // The world pose `t` is drawn at (drawn local poses along the parent chain).
  DrawnPose drawn_world(const Transform& t) const;

 private:
  // One object a step or a slide moved. Kept until a sweep finds it idle, so a
  // step costs nothing per object beyond the changes it makes.
  // What a step's first change writes comes first, in one cache line.
  struct Entry {
    uint64_t step = 0;  // the step that last changed it (prev is from its start)
    Vec3 prev_position{};
    Quat prev_rotation{};
    bool set_since = false;  // changed since that step (curr is where the step left it)
    Vec3 curr_position{};
    Quat curr_rotation{};
    ObjectRef object;
    Transform* transform = nullptr;
    Vec3 slide_offset{};
    float slide_left = 0, slide_total = 0;
  };
  Entry& entry_of(Transform& t);
  bool valid(const Entry& e) const;
  void sweep();
  static Vec3 slide_now(const Entry& e);

  std::vector<Entry> entries_;
  uint64_t step_ = 0;  // the serial of the step running or last run
  int sliding_ = 0;    // entries with a slide running
  float blend_ = 1;
  bool recording_ = false;
  static inline DrawnMotion* recorder_ = nullptr;
};

}  // namespace engine
