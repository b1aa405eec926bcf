// The shield: a floating pickup that shields the character for shieldTime
// seconds, shows the bubble around it, and lets it through exactly one deadly
// wall before it breaks.

#include <gtest/gtest.h>

#include "pickup_world.h"

using pickups_test::kShield;
using pickups_test::PickupWorld;

namespace {

// Follows a shield from touch to end through two static flags, Shield::shieldOn and
// Shield::shieldOff, which the pickups, the walls and the tests share. It starts when the
// character runs into a pickup or a test calls ShieldON, and ends by its timer, on a wall, or when
// a test sets shieldOff. The pickup may need one more frame to react to that flag, hence the
// single steps before some checks.
class ShieldTest : public ::testing::Test {
 protected:
  Shield& shield_at(Vec3 at, float seconds = 10) {
    Shield& s = *w.place(kShield, at)->get_component<Shield>();
    s.shieldTime = seconds;
    return s;
  }
  static MeshRenderer& display(Shield& s) {
    return *s.game_object().get_component_in_children<MeshRenderer>(true);
  }
  // Reads both flags because a shield ended from outside has only shieldOff set, and shieldOn
  // alone would not tell.
  static bool shielded() { return Shield::shieldOn && !Shield::shieldOff; }

  PickupWorld w;
};

TEST_F(ShieldTest, ThePickupSinksToHalfAUnitThenFloatsBetweenItAndTwo) {
  Shield& s = shield_at({2.5f, 1.3f, 40});
  Transform& t = s.transform();
  float lowest = 10, highest = 0;
  bool reached_bottom = false;
  float bottom_at = 0, top_at = 0;
  for (int i = 0; i < 600; ++i) {  // 12 seconds
    w.step();
    const Vec3 p = t.position();
    ASSERT_EQ(p.x, 2.5f);
    ASSERT_EQ(p.z, 40.0f);
    if (!reached_bottom) {
      ASSERT_LE(p.y, 1.3f) << "straight down first";
      // The exact comparison relies on the pickup landing on 0.5 without overshooting it.
      if (p.y == 0.5f) {
        reached_bottom = true;
        bottom_at = w.time();
      }
      // The frame of the first landing is left out of the range, so a lowest value of 0.5 has to
      // come from a second descent: bottom at 1.6 s, top at 4.6 s, bottom again at 7.6 s, inside
      // the 12 s.
      continue;
    }
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
    // The zero test keeps the first arrival at the top; a later one would spoil the rise time of
    // 1.5 units / 0.5 = 3 s.
    if (p.y == 2.0f && top_at == 0) top_at = w.time();
  }
  ASSERT_TRUE(reached_bottom);
  EXPECT_NEAR(bottom_at, 0.8f / 0.5f, 0.05f);
  EXPECT_NEAR(top_at - bottom_at, 3, 0.05f) << "0.5 units a second";
  EXPECT_FLOAT_EQ(lowest, 0.5f);
  EXPECT_FLOAT_EQ(highest, 2);
}

TEST_F(ShieldTest, ATouchShieldsTheCharacterForShieldTimeWithTheBubbleOnIt) {
  Shield& s = shield_at({-0.5f, 0.5f, 6}, 1);
  // Same prefab and same distance, but 3 units to the side: it shows that a touch hides the
  // touched pickup alone.
  Shield& other = shield_at({2.5f, 0.5f, 6});  // a second "LvlShield(Clone)"
  w.start_run();
  ASSERT_TRUE(w.run_until(shielded, 60));
  const float touched_at = w.time();
  EXPECT_TRUE(w.bubble->visible());
  EXPECT_FALSE(display(s).visible()) << "the touched pickup hides its own display";
  EXPECT_TRUE(display(other).visible());
  EXPECT_TRUE(s.game_object().active_self()) << "and stays touchable";
  EXPECT_TRUE(w.pickup_sound().is_playing());
  w.step(3);
  EXPECT_NEAR(w.find("/PlayerShield").transform().position().z, w.player_pos().z, 0.7f);

  ASSERT_TRUE(w.run_until([] { return Shield::shieldOff; }, 100));
  EXPECT_NEAR(w.time() - touched_at, 1, 0.03f);
  EXPECT_FALSE(Shield::shieldOn);
  EXPECT_FALSE(w.bubble->visible());
  w.step();
  EXPECT_TRUE(display(s).visible()) << "back on the floor once the shield is down";
  // The two-second timer of the touch hides it once more, then it is back.
  ASSERT_TRUE(w.run_until([&] { return !display(s).visible(); }, 100));
  EXPECT_NEAR(w.time() - touched_at, 2, 0.03f);
  w.step();
  EXPECT_TRUE(display(s).visible());
}

TEST_F(ShieldTest, AbsorbsExactlyOneDeadlyWall) {
  // The default 10 s covers both walls: at 30 units a second they are reached after about 3 s and
  // 6 s. The shield therefore ends on the first wall and not by its timer, and the second wall
  // finds none.
  shield_at({-0.5f, 0.5f, 6});
  w.start_run();
  ASSERT_TRUE(w.run_until(shielded, 60));
  ASSERT_TRUE(w.run_until([&] { return w.player_pos().z > 91; }, 300)) << "pushed through the wall at 90";
  EXPECT_FALSE(GameController::IsGameOver);
  ASSERT_TRUE(w.run_until([] { return Shield::shieldOff; }, 30));
  EXPECT_TRUE(w.get<ParticleSystem>("/ShieldBreak").is_playing());
  w.step();
  EXPECT_FALSE(w.bubble->visible());

  ASSERT_TRUE(w.run_until([] { return GameController::IsGameOver; }, 300)) << "the next wall kills";
  EXPECT_NEAR(w.player_pos().z, 179, 0.8f);
}

TEST_F(ShieldTest, TouchingAgainRestartsTheFullTime) {
  Shield& s = shield_at({3.5f, 0.5f, 60}, 1);
  w.step();
  s.ShieldON();
  w.step_seconds(0.6f);
  // The second call comes at 0.6 s and moves the end from 1.0 s to 1.6 s, between the checks at
  // 1.4 s and 1.7 s.
  s.ShieldON();
  w.step_seconds(0.8f);
  EXPECT_TRUE(shielded()) << "1.4 s after the first touch";
  w.step_seconds(0.3f);
  EXPECT_FALSE(shielded());
}

TEST_F(ShieldTest, AShieldEndedEarlyLeavesNoTimerToCutALaterOneShort) {
  Shield& first = shield_at({3.5f, 0.5f, 60}, 1);
  Shield& second = shield_at({2.5f, 0.5f, 60}, 1);
  w.step();
  first.ShieldON();
  w.step_seconds(0.2f);
  Shield::shieldOff = true;  // broken on a wall, or the end wall reached
  // One frame for the first pickup to see the flag and cancel its timer.
  w.step();
  EXPECT_FALSE(first.is_invoking("ShieldOFF"));
  EXPECT_FALSE(w.bubble->visible());
  w.step_seconds(0.3f);
  second.ShieldON();
  // About 1.1 s after the first touch: a leftover first timer would have fired at 1.0 s, while the
  // second shield lasts until about 1.5 s.
  w.step_seconds(0.6f);  // past the first pickup's original second
  EXPECT_TRUE(shielded());
  EXPECT_TRUE(w.bubble->visible());
}

}  // namespace
