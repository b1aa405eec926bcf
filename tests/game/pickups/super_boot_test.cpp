// The super boot: three times the speed for five seconds, the trail in the
// current character's colour, and walls that let the character through until
// the trail closes a second and a half later.

#include <gtest/gtest.h>

#include <string>

#include "pickup_world.h"
#include "platform/settings.h"
#include "support/field_access.h"

using pickups_test::PickupWorld;

namespace {

// The run's speed until the first respawn: the scene's 30.
constexpr float kRunSpeed = 30;

class SuperBootTest : public ::testing::Test {
 protected:
  void boot_at(Vec3 p) { w.boot->transform().set_position(p); }
  GameObject& pickup() { return w.boot->game_object(); }
  bool trail_shown() { return w.trail->enabled() && w.trail->emitting; }
  // Runs into a boot in the home lane; the time of the touch.
  float touch() {
    boot_at({-0.5f, 0.5f, 6});
    if (!w.pc().enabled()) w.start_run();
    EXPECT_TRUE(w.run_until([&] { return !pickup().active_self(); }, 60)) << "touched";
    return w.time();
  }

  PickupWorld w;
};

struct TrailCase {
  const char* character;
  int colour;
};

void PrintTo(const TrailCase& c, std::ostream* os) {
  *os << "character \"" << c.character << "\", trail colour " << c.colour;
}

class SuperBootTrail : public SuperBootTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(SuperBootTrail, TriplesTheSpeedThroughTheWallsThenClosesAtNormalSpeed) {
  settings::set_string("characterName", GetParam().character);
  EXPECT_FALSE(trail_shown()) << "hidden until a boost";
  const float t0 = touch();
  EXPECT_TRUE(SuperBoot::SuperBootIsActive);
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, 3 * kRunSpeed);
  EXPECT_TRUE(trail_shown());
  EXPECT_EQ(w.trail->color, PickupWorld::kTrails[GetParam().colour]);
  EXPECT_TRUE(w.pickup_sound().is_playing());

  // Five seconds at 90 units a second: through the walls at 90 to 450.
  ASSERT_TRUE(w.run_until([&] { return pickup().active_self(); }, 400));
  EXPECT_NEAR(w.time() - t0, 5, 0.03f);
  EXPECT_FALSE(GameController::IsGameOver);
  EXPECT_GT(w.player_pos().z, 450);
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, kRunSpeed);
  EXPECT_EQ(pickup().transform().position(), (Vec3{-0.5f, 0.5f, 6})) << "back where it was touched";
  EXPECT_TRUE(SuperBoot::SuperBootIsActive) << "still let through while the trail closes";
  EXPECT_TRUE(trail_shown());

  ASSERT_TRUE(w.run_until([] { return !SuperBoot::SuperBootIsActive; }, 200));
  EXPECT_NEAR(w.time() - t0, 6.5f, 0.03f);
  EXPECT_FALSE(trail_shown());
  EXPECT_TRUE(w.trail->points().empty());
  ASSERT_TRUE(w.run_until([] { return GameController::IsGameOver; }, 300)) << "walls kill again";
}

INSTANTIATE_TEST_SUITE_P(Characters, SuperBootTrail,
                         ::testing::Values(TrailCase{"Grumlet Cyclopes", 0}, TrailCase{"Grumlet Fiery", 1},
                                           TrailCase{"Grumlet Cono", 2}, TrailCase{"", 2}),
                         [](const auto& test) {
                           std::string n = test.param.character;
                           return n.empty() ? std::string("NoName") : n.substr(n.find(' ') + 1);
                         });

TEST_F(SuperBootTest, TheRestoreOverwritesWhateverTheSpeedBecameMeanwhile) {
  const float t0 = touch();
  w.pc().PlayerSpeed = 20;  // a beam holding the character
  ASSERT_TRUE(w.run_until([&] { return pickup().active_self(); }, 400));
  EXPECT_NEAR(w.time() - t0, 5, 0.03f);
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, kRunSpeed);
}

TEST_F(SuperBootTest, ABoostTakenWhileTheLastOneClosesKeepsItsFlagAndTrail) {
  const float t0 = touch();
  ASSERT_TRUE(w.run_until([&] { return pickup().active_self(); }, 400));
  // Back before the boot (as a restart from the pause menu puts the character).
  w.player().transform().set_position({-0.5f, 0.5f, 2});
  ASSERT_TRUE(w.run_until([&] { return !pickup().active_self(); }, 30));
  const float t1 = w.time();
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, 3 * kRunSpeed) << "tripled from the speed of this touch";
  w.step_seconds(t0 + 6.6f - t1);  // past the first boost's closing
  EXPECT_TRUE(SuperBoot::SuperBootIsActive);
  EXPECT_TRUE(trail_shown());
  EXPECT_FALSE(GameController::IsGameOver);
  ASSERT_TRUE(w.run_until([] { return !SuperBoot::SuperBootIsActive; }, 400));
  EXPECT_NEAR(w.time() - t1, 6.5f, 0.03f);
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, kRunSpeed);
}

}  // namespace
