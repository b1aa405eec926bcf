#pragma once
// Frame times of windowed runs (desktop and page): the clock's time since the
// last frame, in whole tenths of a millisecond, so that a recording writes them
// in few digits. The rounding is of the running total: no time is lost over a
// session.

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

class FrameTimes {
 public:
  // `clock` (seconds) must outlive this.
  explicit FrameTimes(const std::function<double()>& clock) : clock_(clock), last_(clock()) {}
  // Time from now on counts again (after a pause that must not count).
  void restart() { last_ = clock_(); }
  // The time since the last frame (or restart).
  float next() {
    double now = clock_();
    total_ += std::max(0.0, now - last_);
    last_ = now;
    long long ticks = std::llround(total_ * 1e4);
    float dt = float(double(ticks - ticks_) / 1e4);
    ticks_ = ticks;
    return dt;
  }

 private:
  const std::function<double()>& clock_;
  double last_ = 0, total_ = 0;
  long long ticks_ = 0;
};

}  // namespace engine
