#include "engine/app/frame_readout.h"

#include <gtest/gtest.h>

namespace {

// The figures are the average of the last half second of frames, with the draw
// calls of the newest frame; nothing shows before the first half second is in.
TEST(FrameReadout, AveragesHalfASecondOfFrames) {
  engine::FrameReadout r;
  EXPECT_FALSE(r.shown());
  r.toggle();
  EXPECT_TRUE(r.shown());
  for (int i = 0; i < 99; ++i) r.add_frame(0.005, 10);
  EXPECT_EQ(r.text(), "");
  r.add_frame(0.005, 12);
  EXPECT_EQ(r.text(), "200 fps  5.00 ms  jitter 0.00 ms  12 draw calls");
  // A slow window replaces it whole; a bad clock reading counts for nothing.
  r.add_frame(-1, 99);
  for (int i = 0; i < 16; ++i) r.add_frame(1.0 / 30, 7);
  EXPECT_EQ(r.text(), "30 fps  33.33 ms  jitter 0.00 ms  7 draw calls");
  // The jitter is the spread of the frame times: 10 ms and 30 ms in turn.
  engine::FrameReadout uneven;
  for (int i = 0; i < 26; ++i) uneven.add_frame(i % 2 ? 0.03 : 0.01, 5);
  EXPECT_EQ(uneven.text(), "50 fps  20.00 ms  jitter 10.00 ms  5 draw calls");
  r.toggle();
  EXPECT_FALSE(r.shown());
}

}  // namespace
