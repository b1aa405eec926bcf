/*
 * Keeps one queue of phases per pointer and shows at most one from each pointer per frame. press,
 * move, release and cancel add a phase only when it fits the state the pointer will have once its
 * queue is played out. next_frame takes the front phase of each queue, gives new fingers their ids
 * and builds the ordered touch list. Pointers live in a vector, so the addresses from find and get
 * hold only until a pointer is added or removed.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

namespace engine {
namespace {
bool is_end(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

TouchTracker::Pointer* TouchTracker::find(PointerKey key) {
  for (Pointer& p : pointers_)
    if (p.key == key) return &p;
  return nullptr;
}

bool TouchTracker::busy(PointerKey key) const {
  for (const Pointer& p : pointers_)
    if (p.key == key) return p.down || !p.queue.empty();
  return false;
}

TouchTracker::Pointer& TouchTracker::get(PointerKey key) {
  if (Pointer* p = find(key)) return *p;
  pointers_.push_back(Pointer{});
  pointers_.back().key = key;
  return pointers_.back();
}

Vec2 TouchTracker::last_position(const Pointer& p) {
  return p.queue.empty() ? p.shown : p.queue.back().position;
}

bool TouchTracker::ends_down(const Pointer& p) {
  return p.queue.empty() ? p.down : !is_end(p.queue.back().phase);
}

void TouchTracker::press(PointerKey key, Vec2 position) {
  Pointer& p = get(key);
  if (ends_down(p)) return;  // a repeated press of a pointer already down
  p.queue.push_back({TouchPhase::Began, position, false});
}

void TouchTracker::move(PointerKey key, Vec2 position) {
  Pointer* p = find(key);
  if (!p || !ends_down(*p) || last_position(*p) == position) return;
  if (!p->queue.empty() && p->queue.back().mergeable) {
    // Only the position changes, so moves queued before the next frame show as one: (0, 0) to (5,
    // 0) to (9, 0) gives a single Moved to (9, 0).
    p->queue.back().position = position;
    return;
  }
  p->queue.push_back({TouchPhase::Moved, position, true});
}

void TouchTracker::release(PointerKey key, Vec2 position) {
  Pointer* p = find(key);
  if (!p || !ends_down(*p)) return;
  // A final movement gets its own phase first: shown at (10, 0) and released at (30, 0), the
  // pointer shows Moved with delta (20, 0), then Ended with delta 0.
  move(key, position);
  p->queue.push_back({TouchPhase::Ended, position, false});
}

void TouchTracker::cancel(PointerKey key) {
  Pointer* p = find(key);
  if (!p || !ends_down(*p)) return;
  p->queue.push_back({TouchPhase::Canceled, last_position(*p), false});
}

void TouchTracker::cancel_all() {
  for (Pointer& p : pointers_) {
    // Dropping the queue also forgets a press not shown yet; that pointer gets no Canceled and
    // next_frame removes it.
    p.queue.clear();
    if (p.down) p.queue.push_back({TouchPhase::Canceled, p.shown, false});
  }
}

// Skips the ends_down check of the other calls, and its phases are not mergeable, so later moves
// cannot alter them.
void TouchTracker::queue_phase(PointerKey key, TouchPhase phase, Vec2 position) {
  get(key).queue.push_back({phase, position, false});
}

int TouchTracker::free_finger_id() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Pointer& p : pointers_) used = used || p.finger_id == id;
    if (!used) return id;
  }
}

void TouchTracker::next_frame() {
  touches_.clear();
  struct Shown {
    Pointer* pointer;
    Touch touch;
  };
  std::vector<Shown> shown;
  std::vector<Pointer*> need_id;
  for (Pointer& p : pointers_) {
    Touch t;
    if (p.queue.empty()) {
      if (!p.down) continue;
      t.phase = TouchPhase::Stationary;
      t.position = p.shown;
    } else {
      Queued q = p.queue.front();
      p.queue.pop_front();
      t.phase = q.phase;
      t.position = q.position;
      // A Began starts a new finger; so does any phase of a pointer that was not
      // down (an injected movement whose Began was never shown).
      if (q.phase == TouchPhase::Began || !p.down) {
        p.finger_id = -1;
        p.down_order = next_order_++;
        need_id.push_back(&p);
      } else {
        t.delta_position = q.position - p.shown;
      }
      p.shown = q.position;
      p.down = true;
    }
    shown.push_back({&p, t});
  }
  // Ids are given out after the loop, once every restarted finger has dropped its old one.
  for (Pointer* p : need_id) p->finger_id = free_finger_id();
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    return a.pointer->down_order < b.pointer->down_order;
  });
  for (Shown& s : shown) {
    s.touch.finger_id = s.pointer->finger_id;
    touches_.push_back(s.touch);
    if (is_end(s.touch.phase)) s.pointer->down = false;  // its id stays taken for this frame
  }
  // Ended fingers free their ids for the next frame; idle pointers are dropped.
  for (Pointer& p : pointers_)
    if (!p.down) p.finger_id = -1;
  // Comes last, because shown and need_id hold addresses into pointers_. A pointer that ended but
  // has a new press queued stays.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down && p.queue.empty(); });
}

}  // namespace engine
