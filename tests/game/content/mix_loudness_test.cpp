// The game's whole mix as a phone plays it: the Game scene's start screen and a
// run, recorded from the mixer at the device's rate and measured as phone apps
// are (integrated loudness and true peak).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/loudness.h"
#include "engine/audio/recording_output.h"
#include "support/content_world.h"

namespace {

TEST(MixLoudness, TheStartScreenAndARunPlayAtAPhonesLevelWithoutClipping) {
  constexpr int kRate = 48000;
  content_test::ContentWorld w;
  auto recording = std::make_unique<engine::RecordingOutput>(kRate, 2);
  const engine::RecordingOutput& out = *recording;
  w.add_system<engine::AudioSystem>(std::move(recording));
  ASSERT_TRUE(w.load());
  w.step(5 * 60);  // the start screen
  w.click("/Canvas/StartUI/StartButton");
  w.step(25 * 60);  // the run, left alone: it meets a wall on the way
  const auto& samples = out.samples();
  ASSERT_GE(samples.size(), std::size_t(2 * kRate * 29));
  const engine::Loudness l = engine::measure_loudness(samples.data(), samples.size() / 2, 2, kRate);
  RecordProperty("integrated LUFS", std::to_string(l.integrated_lufs));
  RecordProperty("true peak dBTP", std::to_string(l.true_peak_dbtp));
  // Where phone games and apps play, about -16 LUFS; nothing over -1 dBTP.
  EXPECT_NEAR(l.integrated_lufs, -16, 1.5);
  EXPECT_LE(l.true_peak_dbtp, -1.0);
}

}  // namespace
