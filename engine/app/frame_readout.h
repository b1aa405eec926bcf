#pragma once
// The on-screen read-out of the frame rate (F3 toggles it): frames per second,
// the time between frames, its jitter (the standard deviation of the frame
// times: a steady 60 Hz reads near 0) and the draw calls of the last frame,
// over about half a second so the figures hold still long enough to read.

#include <string>

namespace engine {

class FrameReadout {
 public:
  static constexpr double kWindow = 0.5;  // seconds of frames behind each figure

  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }

  // One frame: seconds since the frame before and its draw calls.
  void add_frame(double real_seconds, int draw_calls);

  // "212 fps  4.72 ms  jitter 0.31 ms  12 draw calls"; empty until the first window of frames is in.
  const std::string& text() const { return text_; }

 private:
  bool shown_ = false;
  double sum_ = 0;
  double sum_squares_ = 0;
  int frames_ = 0;
  std::string text_;
};

}  // namespace engine
