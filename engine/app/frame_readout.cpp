/*
 * Sums frame times until they reach kWindow, then writes one line and starts over: 30 frames in
 * 0.5 s read 60 fps and 16.67 ms.
 */
#include "engine/app/frame_readout.h"

#include <cstdio>

namespace engine {

void FrameReadout::add_frame(double real_seconds, int draw_calls) {
  // The negated comparison also drops NaN, which would otherwise stay in the sum.
  if (!(real_seconds >= 0)) return;  // a clock that went backwards
  sum_ += real_seconds;
  frames_ += 1;
  if (sum_ < kWindow) return;
  char line[96];
  std::snprintf(line, sizeof line, "%.0f fps  %.2f ms  %d draw calls", frames_ / sum_,
                1000.0 * sum_ / frames_, draw_calls);
  text_ = line;
  sum_ = 0;
  frames_ = 0;
}

}  // namespace engine
