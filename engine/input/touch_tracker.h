#pragma once
// Turns pointer events (a mouse button, touch-screen fingers, injected touches)
// into the touch list of each frame: one phase per finger per frame.
//
// Events arrive between frames and are queued per pointer; next_frame() takes
// one queued phase from each pointer:
//   - a press shows as Began (delta 0) in the next frame;
//   - movements queued after it show as one Moved in the following frame, all
//     movements between two frames merged into one (delta: the distance since
//     the position shown in the previous frame);
//   - a release shows as Ended; when the pointer moved since the position last
//     queued, that movement shows as Moved first and Ended one frame later, so a
//     quick flick still reads as a movement;
//   - a pointer that is down with nothing queued shows as Stationary;
//   - a cancel shows as Canceled.
// queue_phase() queues an exact phase instead (play scripts, tests): it shows as
// given in its frame, one queued phase per frame, in order.
//
// The list is ordered by when each finger went down (the oldest first), so a
// first finger stays first while others come and go. Finger ids are the lowest
// not in use when the finger goes down (0 when it is the only one) and are free
// again in the frame after its Ended or Canceled.
//
// Positions are window pixels, y up. Main thread only.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/input.h"

namespace engine {

// Identifies a pointer across its events: the mouse, one touch-screen finger,
// the injected touch, the synthetic swipe finger.
using PointerKey = uint64_t;

class TouchTracker {
 public:
  void press(PointerKey key, Vec2 position);
  void move(PointerKey key, Vec2 position);  // ignored for a pointer that is not down
  void release(PointerKey key, Vec2 position);
  void cancel(PointerKey key);
  // Cancels every pointer that is down (focus lost, the app sent to the
  // background) and drops their queued phases.
  void cancel_all();
  // An exact phase for this pointer, shown in the first frame with no earlier
  // phase of it queued. A phase other than Ended and Canceled leaves the finger
  // down (it stays in the list as Stationary until it ends).
  void queue_phase(PointerKey key, TouchPhase phase, Vec2 position);

  // Builds the next frame's list (call once at the start of every frame).
  void next_frame();
  const std::vector<Touch>& touches() const { return touches_; }
  // True while the pointer is down or has phases queued.
  bool busy(PointerKey key) const;

 private:
  struct Queued {
    TouchPhase phase;
    Vec2 position;
    bool mergeable;  // a device movement that later movements may replace
  };
  struct Pointer {
    PointerKey key = 0;
    std::deque<Queued> queue;
    bool down = false;   // shown as down in the current frame's list
    int finger_id = -1;  // while down
    Vec2 shown{};        // position shown in the current frame
    uint64_t down_order = 0;
  };
  Pointer* find(PointerKey key);
  Pointer& get(PointerKey key);
  // Where the pointer will be once everything queued has been shown.
  static Vec2 last_position(const Pointer& p);
  // Whether the pointer will be down once everything queued has been shown.
  static bool ends_down(const Pointer& p);
  int free_finger_id() const;

  std::vector<Pointer> pointers_;
  std::vector<Touch> touches_;
  uint64_t next_order_ = 0;
};

}  // namespace engine
