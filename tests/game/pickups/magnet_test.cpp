// The magnet: a touched pickup switches on the big sphere around the character,
// which pulls the stars it touches to the character, for _magnetTime seconds;
// the first timer to fire ends the effect for every pickup.

#include <gtest/gtest.h>

#include <vector>

#include "pickup_world.h"

using pickups_test::kMagnet;
using pickups_test::kStar;
using pickups_test::PickupWorld;

namespace {

// Places magnets in a PickupWorld and follows their effect through the static Magnet::MagnetOff,
// the sphere and the display. A test either lets the running character touch a pickup, or parks
// one at z = 60 beside the character's lane and calls MagnetOn itself, with the run not started so
// that the character stays put. Frames last 0.02 s, so the frame limits given to run_until are
// times: 60 frames are 1.2 s.
class MagnetTest : public ::testing::Test {
 protected:
  Magnet& magnet_at(Vec3 at, float seconds = 10) {
    Magnet& m = *w.place(kMagnet, at)->get_component<Magnet>();
    m._magnetTime = seconds;
    return m;
  }
  bool effect_shown() { return w.sphere->enabled() && w.display->visible(); }

  PickupWorld w;
};

TEST_F(MagnetTest, TheSpherePullsTheStarsItTouchesAtMostSixtyUnitsASecondWhileOn) {
  Magnet& m = magnet_at({3.5f, 0.25f, 60}, 1);              // out of the character's way
  GameObject* near_star = w.place(kStar, {2.5f, 0.5f, 0});  // 3 units beside the held character
  GameObject* far_star = w.place(kStar, {-0.5f, 0.5f, 12});
  w.step(10);
  EXPECT_FALSE(effect_shown()) << "off until a pickup is touched";
  EXPECT_EQ(near_star->transform().position(), (Vec3{2.5f, 0.5f, 0})) << "no pull while off";

  m.MagnetOn();
  EXPECT_FALSE(Magnet::MagnetOff);
  std::vector<float> x{near_star->transform().position().x};
  ASSERT_TRUE(w.run_until(
      [&] {
        // run_until asks before each step and once more after the last, so the list holds the
        // star's place frame by frame, up to and including the one in which it is collected.
        x.push_back(near_star->transform().position().x);
        return !near_star->active_self();
      },
      20))
      << "pulled in and collected";
  EXPECT_EQ(GameController::StarCount, 1);
  for (size_t i = 1; i < x.size(); ++i) {
    EXPECT_LE(x[i], x[i - 1]) << "toward the character";
    // With frames of 0.02 s the limit comes to 1.2 units a frame.
    EXPECT_LE(x[i - 1] - x[i], 60 * 0.02f + 1e-4f) << "at most 60 units per second";
  }
  // Ending below 1.3 takes more than one frame's pull of 1.2, so the star was drawn in over at
  // least two frames.
  EXPECT_LT(x.back(), 2.5f - 1.2f);
  EXPECT_EQ(far_star->transform().position(), (Vec3{-0.5f, 0.5f, 12})) << "outside the sphere";

  // The effect ends after _magnetTime; a star in the sphere then stays put.
  ASSERT_TRUE(w.run_until([] { return Magnet::MagnetOff; }, 60));
  EXPECT_FALSE(effect_shown());
  // Two units from the character and well inside the radius of 5, so only the ended effect keeps
  // it still.
  GameObject* late = w.place(kStar, {1.5f, 0.5f, 0});
  w.step(20);
  EXPECT_EQ(late->transform().position(), (Vec3{1.5f, 0.5f, 0}));
}

TEST_F(MagnetTest, ATouchedPickupShowsTheMagnetOverTheCharacterAndComesBackTwoSecondsLater) {
  Magnet& m = magnet_at({-0.5f, 0.25f, 6});
  GameObject& pickup = m.game_object();
  w.start_run();
  ASSERT_TRUE(w.run_until([&] { return !pickup.active_self(); }, 60));
  const float touched_at = w.time();
  EXPECT_FALSE(Magnet::MagnetOff);
  EXPECT_TRUE(effect_shown());
  EXPECT_TRUE(w.particles->is_playing());
  EXPECT_TRUE(w.pickup_sound().is_playing());
  EXPECT_TRUE(m.is_invoking("MagnetOFF"));

  w.step(5);
  const Vec3 p = w.player_pos();
  const Vec3 shown = w.find("/TempMagnet").transform().position();
  EXPECT_NEAR(shown.x, p.x - 0.125f, 1e-4);
  EXPECT_NEAR(shown.y, p.y + 1.3f, 1e-4);
  // At 30 units a second the character moves 0.6 units a frame, so 0.7 lets the display lag by one
  // step.
  EXPECT_NEAR(shown.z, p.z, 0.7f) << "as of the last physics step";
  EXPECT_NEAR(w.big->transform().position().z, p.z, 0.7f) << "the sphere stays on the character";

  ASSERT_TRUE(w.run_until([&] { return pickup.active_self(); }, 200));
  EXPECT_NEAR(w.time() - touched_at, 2, 0.02);
  EXPECT_EQ(pickup.transform().position(), (Vec3{-0.5f, 0.25f, 6}));
  // The default of 10 s outlives the pickup's absence of 2 s.
  EXPECT_FALSE(Magnet::MagnetOff) << "the effect lasts its own time";
}

TEST_F(MagnetTest, ASecondMagnetDuringTheEffectDoesNotExtendIt) {
  Magnet& first = magnet_at({-0.5f, 0.25f, 6}, 1);
  Magnet& second = magnet_at({-0.5f, 0.25f, 21}, 1);  // half a second further on
  w.start_run();
  ASSERT_TRUE(w.run_until([&] { return !first.game_object().active_self(); }, 60));
  const float first_touch = w.time();
  ASSERT_TRUE(w.run_until([&] { return !second.game_object().active_self(); }, 60));
  EXPECT_NEAR(w.time() - first_touch, 0.5f, 0.05f);
  ASSERT_TRUE(w.run_until([] { return Magnet::MagnetOff; }, 120));
  EXPECT_NEAR(w.time() - first_touch, 1, 0.03f) << "ended by the first pickup's timer";
  // This goes to 1.7 s after the first touch, past the 1.5 s at which a timer of the second pickup
  // would end, to show that nothing switches the effect back on.
  w.step_seconds(0.7f);
  EXPECT_TRUE(Magnet::MagnetOff);
  EXPECT_FALSE(effect_shown());
}

TEST_F(MagnetTest, SwitchedOffFromOutsideTheNextFrameOfAnActivePickupEndsEverything) {
  // The default 10 s cannot run out in these few frames, so a timer that is gone at the end was
  // cancelled, not fired.
  Magnet& m = magnet_at({3.5f, 0.25f, 60});
  w.step();  // the pickup's start
  m.MagnetOn();
  w.particles->play();
  w.step(3);
  ASSERT_TRUE(effect_shown());
  Magnet::MagnetOff = true;  // as a death or the end wall does
  w.step();
  EXPECT_FALSE(effect_shown());
  EXPECT_FALSE(w.particles->is_playing());
  EXPECT_TRUE(w.particles->particles().empty());
  EXPECT_FALSE(m.is_invoking("MagnetOFF")) << "a later magnet is not cut short by this timer";
}

}  // namespace
