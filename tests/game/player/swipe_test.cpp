// The swipe recogniser: thresholds, the anchor, one action per touch, the
// vertical reading first, and the lane steps of both modes.

#include <gtest/gtest.h>

#include "game/player/swipe_reading.h"
#include "game/presentation/audio_manager.h"
#include "support/game_world.h"

using game_test::GameWorld;
using game_test::get;

namespace {

class Swipes : public ::testing::Test {
 protected:
  explicit Swipes(int width = 540) : w(width) {}
  void SetUp() override {
    ASSERT_TRUE(w.load("Run"));
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    w.step(3);
  }
  bool flag(const char* name) { return get<bool>(w.pc(), name); }
  float x() { return w.player_pos().x; }
  // A one-frame move from the centre of the screen, lifted afterwards.
  void swipe(float dx, float dy) { w.drag({270, 480}, {{270 + dx, 480 + dy}}); }
  GameWorld w;
};

TEST(SwipeThresholds, AreAFifteenthOfTheScreenWidthUpAndAThirdOfThatSideways) {
  for (auto [width, threshold] : {std::pair{1080, 72.0f}, std::pair{1000, 66.0f}, std::pair{540, 36.0f}}) {
    GameWorld w(width);
    ASSERT_TRUE(w.load("Run"));
    EXPECT_FLOAT_EQ(get<float>(w.pc(), "_jumpTouchDistance"), threshold) << width;
  }
}

// The reading of one movement on its own, with the thresholds of a 540-pixel
// screen (36 up or down, 12 sideways) and the anchor at (100, 200).
TEST(SwipeReadings, DirectionsAndTheAnchorFromOneMovement) {
  struct Case {
    const char* what;
    float dx, dy;
    float directionX, directionY;
  };
  const Case cases[] = {
      {"a tap", 0, 0, 0, 0},
      {"up by the threshold", 0, 36, 0, 0},
      {"up past it", 0, 37, 0, 1},
      {"down past it", 0, -37, 0, -1},
      {"left by the threshold", -12, 0, 0, 0},
      {"left past it", -13, 0, -1, 0},
      {"right past it", 13, 0, 1, 0},
      {"up, too little sideways", 5, 60, 0, 1},
      {"left, too little up", -20, 30, -1, 0},
      {"up-left: the anchor moved first", -20, 60, 1, 1},
      {"down-left: the anchor moved first", -20, -60, 1, -1},
  };
  const Vec3 anchor{100, 200, 0};
  for (const Case& c : cases) {
    const Vec3 finger{anchor.x + c.dx, anchor.y + c.dy, 0};
    const SwipeReading r = ReadSwipe(anchor, finger, 36);
    EXPECT_EQ(r.directionX, c.directionX) << c.what;
    EXPECT_EQ(r.directionY, c.directionY) << c.what;
    const Vec3 expected = (c.directionX != 0 || c.directionY != 0) ? finger : anchor;
    EXPECT_EQ(r.anchor.x, expected.x) << c.what;
    EXPECT_EQ(r.anchor.y, expected.y) << c.what;
  }
}

TEST_F(Swipes, AMoveOfExactlyTheThresholdIsNoSwipeOnePixelMoreIs) {
  swipe(0, -36);
  EXPECT_FALSE(flag("_swipeDown"));
  EXPECT_FLOAT_EQ(w.pc().curStretch, 0.9f);
  swipe(12, 0);
  EXPECT_FALSE(flag("_swipeRight"));
  EXPECT_FLOAT_EQ(x(), -0.5f);

  swipe(13, 0);
  EXPECT_FLOAT_EQ(x(), 1.5f);  // Easy: two units
  swipe(0, -37);
  EXPECT_FLOAT_EQ(w.pc().curStretch, 0.45f + 0.5f * 0.02f * 2);  // crouched, then two frames of relaxing
}

TEST_F(Swipes, JumpPushesUpAndForwardOnceAndNotAgainInTheAir) {
  w.drag({270, 480}, {{270, 540}}, false);
  EXPECT_NEAR(w.body().velocity().y, 13, 1e-3);  // Easy: 1.3 x jumpForce
  EXPECT_NEAR(w.body().velocity().z, w.pc().PlayerSpeed + 40, 1e-3);
  EXPECT_FALSE(flag("_isOnFloor"));
  EXPECT_EQ(w.animator().current_state(), "Hop");
  w.input.inject_touch(TouchPhase::Ended, 270, 540);
  w.step();
  EXPECT_NEAR(w.body().velocity().z, w.pc().PlayerSpeed, 1e-3);

  const float vy = w.body().velocity().y;
  swipe(0, 60);  // in the air: no second jump
  EXPECT_LT(w.body().velocity().y, vy);
  EXPECT_TRUE(flag("_swipeUp"));

  w.step(60);  // landed
  EXPECT_TRUE(flag("_isOnFloor"));
  swipe(0, 60);
  EXPECT_GT(w.body().velocity().y, 10);
}

TEST_F(Swipes, OnlyOneActionPerTouchUntilTheFingerIsLifted) {
  w.drag({100, 480}, {{120, 480}, {140, 480}, {160, 480}}, false);
  EXPECT_FLOAT_EQ(x(), 1.5f);
  EXPECT_TRUE(flag("_swipeRight"));  // recognised again, not acted on
  EXPECT_TRUE(flag("_isDraging"));
  w.input.inject_touch(TouchPhase::Ended, 160, 480);
  w.step();
  EXPECT_FALSE(flag("_isDraging"));
  EXPECT_FLOAT_EQ(get<Vec3>(w.pc(), "_touchBeganPos").x, 0);

  swipe(-20, 0);
  EXPECT_FLOAT_EQ(x(), -0.5f);
}

TEST_F(Swipes, ADiagonalReadsAsVerticalWithTheHorizontalSignTakenAfterTheAnchorMoved) {
  // Up and to the left on the floor: a jump, and the left reading comes out as right.
  w.drag({270, 480}, {{250, 540}}, false);
  EXPECT_NEAR(w.body().velocity().y, 13, 1e-3);
  EXPECT_TRUE(flag("_swipeRight"));
  EXPECT_FALSE(flag("_swipeLeft"));
  EXPECT_FLOAT_EQ(x(), -0.5f);
  w.input.inject_touch(TouchPhase::Ended, 250, 540);
  w.step();
  // The same diagonal in the air steps right.
  swipe(-20, 60);
  EXPECT_FLOAT_EQ(x(), 1.5f);
}

TEST_F(Swipes, DownWhileStillCrouchedFallsThroughToTheStep) {
  game_test::set<float>(w.pc(), "curStretch", 0.4f);  // at most maxStretch x 0.5 after one frame
  w.drag({270, 480}, {{250, 420}});
  EXPECT_FLOAT_EQ(x(), 1.5f);  // the horizontal sign after the anchor moved is +1
}

TEST_F(Swipes, HardStepsOneLaneAndStopsAtTheOuterLane) {
  PlayerController::Mode = true;
  for (int i = 0; i < 8; ++i) swipe(20, 0);
  EXPECT_FLOAT_EQ(x(), 3.5f);
  swipe(-20, 0);
  EXPECT_FLOAT_EQ(x(), 2.5f);
  for (int i = 0; i < 8; ++i) swipe(-20, 0);
  EXPECT_FLOAT_EQ(x(), -3.5f);
}

TEST_F(Swipes, EasyStepsTwoUnitsBetweenItsThreeLanes) {
  swipe(20, 0);
  swipe(20, 0);
  EXPECT_FLOAT_EQ(x(), 1.5f);
  swipe(-20, 0);
  swipe(-20, 0);
  swipe(-20, 0);
  EXPECT_FLOAT_EQ(x(), -2.5f);
}

TEST_F(Swipes, AStepCompletesAtOnceEvenAtZeroFrameTime) {
  w.input.inject_key("escape");  // the back key pauses with the character still enabled
  w.step();
  ASSERT_EQ(game_time::time_scale(), 0);
  swipe(20, 0);
  EXPECT_FLOAT_EQ(x(), 1.5f);
}

TEST_F(Swipes, ALiftTheRecogniserDoesNotSeeKeepsTheTouchSpent) {
  w.drag({270, 480}, {{290, 480}}, false);  // a step: the touch is spent
  w.click("/Canvas/GameUI/PauseButton");
  w.input.inject_touch(TouchPhase::Ended, 290, 480);
  w.step();
  w.click("/Canvas/PauseUI/ResumeButton");
  swipe(-20, 0);  // makes no action; its end clears the flag
  EXPECT_FLOAT_EQ(x(), 1.5f);
  EXPECT_FALSE(flag("_isDraging"));
  swipe(-20, 0);
  EXPECT_FLOAT_EQ(x(), -0.5f);
}

TEST_F(Swipes, SoundsPlayOnlyWhileTheSwitchIsOn) {
  auto& sounds = w.get<AudioManager>("/Sounds").sounds;
  for (Sounds& s : sounds) s.source->set_clip({"sounds/" + s.name + ".json"});
  auto playing = [&](const char* name) {
    for (Sounds& s : sounds)
      if (s.name == name) return s.source->is_playing();
    return false;
  };
  swipe(20, 0);
  EXPECT_TRUE(playing("Swipe"));
  for (Sounds& s : sounds) s.source->stop();
  w.click("/Canvas/StartUI/SoundOn");
  swipe(-20, 0);
  swipe(0, 60);
  EXPECT_FLOAT_EQ(x(), -0.5f);
  EXPECT_FALSE(playing("Swipe"));
  EXPECT_FALSE(playing("Jump"));
}

}  // namespace
