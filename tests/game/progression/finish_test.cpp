// The level finish on the end wall: the win screen and turn, the delayed
// advance that stores the level and rebuilds, and the double-gold re-timing.

#include <gtest/gtest.h>

#include "game/ads/tz_google_admob.h"
#include "game/progression/score_controller.h"
#include "support/game_world.h"

using game_test::GameWorld;
using game_test::get;

namespace {

// Runs the loaded "Run" scene into the end wall and checks what a finish stores and shows, and
// when the next level is built. start() writes the mode and the stored level before the load,
// because the load turns the stored number into the level in play. reach_the_end() then steps
// until the finish sets _win, which stays set until the advance about five seconds later, so the
// tests wait 5.1 s for it. The store is written at the finish itself, while the level counter in
// play moves with the advance.
class Finish : public ::testing::Test {
 protected:
  void start(bool hard = false, int level = 1) {
    PlayerController::Mode = hard;
    settings::set_int(hard ? "CurrentLevel" : "CurrentLevelEasy", level);
    ASSERT_TRUE(w.load("Run"));
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    w.step();
  }
  // Puts the running character just before the end wall and runs into it.
  void reach_the_end() {
    // Reads the wall's place from the scene, so the run-up stays 5 units wherever the wall stands:
    // a wall at z 990 puts the character at 985.
    const float end = w.find("/EndWall").transform().position().z;
    w.player().transform().set_position({-0.5f, 0.5f, end - 5});
    // Stops in the first frame that has _win set, so callers can time from the finish; the limit
    // of 100 frames turns a missed wall into a failure instead of an endless loop.
    for (int i = 0; i < 100 && !get<bool>(w.finish(), "_win"); ++i) w.step();
    ASSERT_TRUE(get<bool>(w.finish(), "_win"));
  }
  int effects() {
    int n = 0;
    Transform& t = w.find("/EndWall").transform();
    for (int i = 0; i < t.child_count(); ++i) n += t.child(i)->game_object().name() == "FinishEffect(Clone)";
    return n;
  }
  GameWorld w;
};

// Starts at the largest int, where adding one would overflow; the advance must leave both the
// counter in play and the stored number there.
TEST_F(Finish, TheLevelCounterStopsAtTheTopOfA32BitInteger) {
  for (bool hard : {false, true}) {
    start(hard, INT32_MAX);
    reach_the_end();
    w.step_seconds(5.1f);
    EXPECT_EQ(hard ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy, INT32_MAX);
    EXPECT_EQ(settings::get_int(hard ? "CurrentLevel" : "CurrentLevelEasy"), INT32_MAX)
        << "never wraps negative";
  }
}

TEST_F(Finish, RunningEasyLevelOneToTheEndWallAdvancesToLevelTwoFiveSecondsLater) {
  start();
  for (int i = 0; i < 2000 && !get<bool>(w.finish(), "_win"); ++i) w.step();
  ASSERT_TRUE(get<bool>(w.finish(), "_win")) << "never reached the end wall, z = " << w.player_pos().z;
  const float finished = game_time::time();
  EXPECT_TRUE(w.shown("/Canvas/WinUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  EXPECT_FALSE(w.pc().enabled());
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, 0);
  EXPECT_FALSE(w.get<BoxCollider>("/EndWall").enabled());
  EXPECT_EQ(w.text("/Canvas/WinUI/LevelCompleted"), "level\n1");
  // Level 1 doubles the distance plus 9, so more than 1900 needs a distance above 941.
  EXPECT_GT(settings::get_int("HighScore"), 1900);  // about (9 + 988) x 2, banked

  w.step(50);  // the win turn: yaw 180 at up to 500 degrees per second
  EXPECT_NEAR(w.player().transform().rotation().to_euler().y, 180, 0.01);

  while (get<bool>(w.finish(), "_win") && game_time::time() < finished + 6) w.step();
  // The loop above ends when the advance clears _win; had it not come, the time would be near 6 s
  // and miss this window.
  EXPECT_NEAR(game_time::time(), finished + 5, 0.021);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 2);
  EXPECT_EQ(settings::get_int("CurrentLevelEasy"), 2);
  EXPECT_FALSE(settings::has_key("CurrentLevel"));
  EXPECT_FALSE(w.shown("/Canvas/WinUI"));
  EXPECT_TRUE(w.get<BoxCollider>("/EndWall").enabled());
  EXPECT_EQ(w.player_pos(), (Vec3{-0.5f, 0.5f, 0}));
  EXPECT_EQ(w.player().transform().rotation(), Quat::identity());
  EXPECT_TRUE(UIController::StartButtonActive);
  EXPECT_EQ(GameController::StarCount, 0);
  EXPECT_EQ(get<int>(w.map(), "easyLevel"), 2);
  EXPECT_FLOAT_EQ(w.find("/EndWall").transform().position().z, 990);
  // The screens answer such flags in the next frame, hence one more step before the panel is
  // checked.
  w.step();
  EXPECT_TRUE(w.shown("/Canvas/StartUI"));
}

TEST_F(Finish, AHardFinishStoresOnlyTheHardCounter) {
  start(true, 3);
  reach_the_end();
  w.step_seconds(5.1f);
  EXPECT_EQ(settings::get_int("CurrentLevel"), 4);
  EXPECT_EQ(GameController::GlobalCurLevel, 4);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 1);
  EXPECT_FALSE(settings::has_key("CurrentLevelEasy"));
}

// The finish banks the level's gold and the level it reaches in one step: a
// program that ends on the win screen starts next time on the next level, with
// the gold, instead of replaying the level for its gold again.
TEST_F(Finish, TheReachedLevelIsStoredWithTheGoldAtTheFinish) {
  for (bool hard : {false, true}) {
    settings::set_int("HighGoldScore", 100);
    start(hard, 5);
    // Set after start(), because the start button resets GoldTemp to 0; 100 banked + 38 gives the
    // 138 below.
    ScoreController::GoldTemp = 38;  // the level's stars, as the score shows them
    w.step();
    reach_the_end();
    const char* key = hard ? "CurrentLevel" : "CurrentLevelEasy";
    EXPECT_EQ(settings::get_int(key), 6);
    EXPECT_EQ(settings::get_int("HighGoldScore"), 138);
    // The level in play moves on with the next build; the win screen shows the one finished.
    EXPECT_EQ(hard ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy, 5);
    EXPECT_EQ(w.text("/Canvas/WinUI/LevelCompleted"), "level\n5");

    w.step(60);  // the program ends on the win screen; the next start
    ASSERT_TRUE(w.load("Run"));
    w.step();
    // The load takes the level from the store, where the finish had put 6; the gold stays at 138
    // and is not banked a second time.
    EXPECT_EQ(hard ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy, 6);
    EXPECT_EQ(settings::get_int("HighGoldScore"), 138);
  }
}

TEST_F(Finish, FinishingLevelFourLeadsIntoBonusLevelFiveWithoutWalls) {
  start(false, 4);
  EXPECT_NE(scene::find("SideWall(Clone)"), nullptr);
  reach_the_end();
  w.step_seconds(5.1f);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 5);
  EXPECT_EQ(scene::find("SideWall(Clone)"), nullptr);
  EXPECT_FLOAT_EQ(w.find("/EndWall").transform().position().z, 990);
}

TEST_F(Finish, TheEffectsAreMadeOnceBesideTheEndWallAndReusedAtEveryFinish) {
  start();
  reach_the_end();
  ASSERT_EQ(effects(), 2);
  const Vec3 end = w.find("/EndWall").transform().position();
  // Kept to compare identity: the second finish must use these same objects, not new ones of the
  // same name.
  GameObject* left = get<ObjectRef>(w.finish(), "_fireLight").get();
  GameObject* right = get<ObjectRef>(w.finish(), "_fireLight2").get();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->transform().position(), (end + Vec3{-3, 0, 3}));
  EXPECT_EQ(right->transform().position(), (end + Vec3{3, 0, 3}));
  EXPECT_TRUE(left->get_component<ParticleSystem>()->is_playing());
  EXPECT_TRUE(left->transform().child(0)->game_object().get_component<ParticleSystem>()->is_playing());

  w.step_seconds(5.1f);
  EXPECT_FALSE(left->get_component<ParticleSystem>()->is_playing());
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  reach_the_end();
  EXPECT_EQ(effects(), 2);
  EXPECT_EQ(get<ObjectRef>(w.finish(), "_fireLight").get(), left);
  EXPECT_TRUE(left->get_component<ParticleSystem>()->is_playing());
}

struct Retime {
  float reward_after, advance_after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Retime;
// it words the parameter in test output.
void PrintTo(const Retime& c, std::ostream* os) {
  *os << "paid " << c.reward_after << " s after the finish: advance " << c.advance_after << " s after it";
}

class DoubleGold : public Finish, public ::testing::WithParamInterface<Retime> {};

TEST_P(DoubleGold, MovesTheAdvanceToFourSecondsAfterThePayout) {
  const Retime c = GetParam();
  start();
  w.get<AudioSource>("/WinCollect").set_clip({"sounds/win.json"});
  reach_the_end();
  const float finished = game_time::time();
  w.step_seconds(c.reward_after);
  Tz_GoogleAdmob::cancelWinInvoke = true;
  w.step();
  EXPECT_FALSE(Tz_GoogleAdmob::cancelWinInvoke);
  EXPECT_TRUE(w.get<AudioSource>("/WinCollect").is_playing());
  while (get<bool>(w.finish(), "_win") && game_time::time() < finished + 10) w.step();
  EXPECT_NEAR(game_time::time() - finished, c.advance_after, 0.03);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 2);  // advanced once
  w.step_seconds(5);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 2);
}

// The advance is due 4 s after the payout. Paid at 1 s it falls at 5 s, the usual time; paid at
// 3.5 s it falls at 7.5 s, so the advance first set for 5 s must not run.
INSTANTIATE_TEST_SUITE_P(Payouts, DoubleGold, ::testing::Values(Retime{1, 5}, Retime{3.5f, 7.5f}),
                         [](const auto& test) {
                           // Test names take only letters, digits and underscores, so 3.5 is
                           // spelled out; a further value needs its own branch, as names must be
                           // unique.
                           return test.param.reward_after < 2 ? "PaidAfterOneSecond"
                                                              : "PaidAfterThreeAndAHalf";
                         });

TEST_F(Finish, APayoutOutsideTheWinScreenDoesNotAdvanceTheLevel) {
  start();
  w.step(10);
  Tz_GoogleAdmob::cancelWinInvoke = true;
  w.step();
  EXPECT_FALSE(Tz_GoogleAdmob::cancelWinInvoke);
  EXPECT_FALSE(w.finish().is_invoking("NextLevel"));
  // Longer than the 4 s after a payout, so an advance set by the request would show here as level
  // 2.
  w.step_seconds(5);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 1);
}

}  // namespace
