/*
 * Sums frame times and their squares, rewriting the text only when a window fills, then restarts.
 */
#include "engine/app/frame_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void FrameReadout::add_frame(double real_seconds, int draw_calls) {
  // The negated test also drops NaN, which would stick in the sums.
  if (!(real_seconds >= 0)) return;  // a clock that went backwards
  sum_ += real_seconds;
  sum_squares_ += real_seconds * real_seconds;
  frames_ += 1;
  if (sum_ < kWindow) return;
  const double mean = sum_ / frames_;
  // Rounding can leave equal frames a variance just below zero, whose root is NaN.
  const double jitter = std::sqrt(std::max(0.0, sum_squares_ / frames_ - mean * mean));
  char line[112];
  std::snprintf(line, sizeof line, "%.0f fps  %.2f ms  jitter %.2f ms  %d draw calls", frames_ / sum_,
                1000.0 * mean, 1000.0 * jitter, draw_calls);
  text_ = line;
  sum_ = 0;
  sum_squares_ = 0;
  frames_ = 0;
}

}  // namespace engine
