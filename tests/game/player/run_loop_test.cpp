// The character's run: level speed, lane snap, lane recovery, crouch relaxation,
// the forward speed renewed each frame, and the mode switch.

#include <gtest/gtest.h>

#include "support/game_world.h"

using game_test::GameWorld;

namespace {

// One level-speed case: the mode, the stored level of each mode, and the speed expected from them.
// Those tests load a scene and read the speed it was created with. The later ones start an Easy
// run, disturb the character's position, velocity or size, and step frames to see what the run
// loop puts right.
struct SpeedCase {
  bool hard;
  int stored_hard, stored_easy;
  float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << (c.hard ? "Hard" : "Easy") << ", stored Hard level " << c.stored_hard << ", Easy level "
      << c.stored_easy << ": speed " << c.speed;
}

class LevelSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(LevelSpeed, GrowsWithTheLevelOfTheModeAtCreation) {
  const SpeedCase c = GetParam();
  GameWorld w;
  // Mode and levels must be in place before the load, since the speed is worked out when the
  // character is created.
  PlayerController::Mode = c.hard;
  settings::set_int("CurrentLevel", c.stored_hard);
  settings::set_int("CurrentLevelEasy", c.stored_easy);
  ASSERT_TRUE(w.load("Run"));
  EXPECT_NEAR(game_test::get<float>(w.pc(), "_playerSpeed"), c.speed, 1e-4);
}

// The speeds fit 30 + level / 15: level 300 gives 50 and level 75 gives 35. The two stored levels
// differ wherever the choice matters, so reading the wrong one shows. A stored 0 counts as level
// 1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSpeed,
                         ::testing::Values(SpeedCase{true, 1, 300, 30 + 10.0f / 150},
                                           SpeedCase{true, 300, 1, 50}, SpeedCase{false, 300, 75, 35},
                                           SpeedCase{false, 0, 0, 30 + 10.0f / 150}),
                         [](const auto& test) {
                           const SpeedCase& c = test.param;
                           return std::string(c.hard ? "Hard" : "Easy") + "_Hard" +
                                  std::to_string(c.stored_hard) + "_Easy" + std::to_string(c.stored_easy);
                         });

class RunLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.load("Run"));
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    w.step(3);
  }
  // Puts the character at x and runs one frame.
  float after_frame_at(float x) {
    // Changes x alone, so the value returned is what one frame of lane handling made of it.
    Vec3 p = w.player_pos();
    w.player().transform().set_position({x, p.y, p.z});
    w.step();
    return w.player_pos().x;
  }
  GameWorld w;
};

TEST_F(RunLoop, SnapsToTheLaneCentreUnlessOnAHalfUnit) {
  // Hard keeps 2.5 within the lanes; in Easy it would count as pushed off. Other positions go to
  // the middle of their unit, as -1.2 lies between -2 and -1 and becomes -1.5.
  PlayerController::Mode = true;
  struct Case {
    float x, snapped;
  };
  for (Case c :
       {Case{0.3f, 0.5f}, Case{-0.7f, -0.5f}, Case{-1.2f, -1.5f}, Case{1.0f, 1.0f}, Case{2.5f, 2.5f}})
    EXPECT_FLOAT_EQ(after_frame_at(c.x), c.snapped) << "from " << c.x;
}

TEST_F(RunLoop, RecoversACharacterPushedOffTheLanesToTheHomeLane) {
  struct Case {
    bool hard;
    float x;
    bool recovered;
  };
  // The outer lanes are -2.5 and 1.5 in Easy, -3.5 and 3.5 in Hard. Being 0.1 beyond them triggers
  // the recovery, 0.0002 does not.
  for (Case c :
       {Case{false, 1.6f, true}, Case{false, 1.5f, false}, Case{false, -2.6f, true},
        Case{false, -2.5f, false}, Case{true, 3.6f, true}, Case{true, 3.5f, false}, Case{true, -3.6f, true},
        // The drift a wall's stop leaves is no push off the lanes.
        Case{false, 1.5002f, false}, Case{false, -2.5002f, false}, Case{true, 3.5002f, false}}) {
    PlayerController::Mode = c.hard;
    const float z = w.player_pos().z;
    const float x = after_frame_at(c.x);
    if (c.recovered) {
      EXPECT_FLOAT_EQ(x, -0.5f) << c.x;
      EXPECT_NEAR(w.player_pos().y, 1, 0.1) << c.x;
      EXPECT_GT(w.player_pos().z, z) << "the run goes on";
    } else {
      EXPECT_NEAR(x, c.x, 1e-3f);
    }
    // Back to the home lane with 0.4 s to settle, so that the lift of a recovery does not carry
    // into the next case.
    w.player().transform().set_position({-0.5f, 0.5f, w.player_pos().z});
    w.step(20);
  }
  EXPECT_FALSE(GameController::IsGameOver);
}

TEST_F(RunLoop, RenewsTheForwardSpeedEveryFrame) {
  // If speeds added up, the push would still show after the frame; the loop replaces the forward
  // velocity instead.
  w.body().add_force({0, 0, 200}, ForceMode::VelocityChange);
  w.step();
  EXPECT_FLOAT_EQ(w.body().velocity().z, 30);
  w.pc().PlayerSpeed = 12;
  w.step();
  EXPECT_FLOAT_EQ(w.body().velocity().z, 12);
}

TEST_F(RunLoop, CrouchRelaxesBackToFullSizeAtHalfAUnitPerSecond) {
  // 0.45 + 0.5 x 0.3 s = 0.6 at the first check. The 31 further frames would reach 0.91, so the
  // second also shows the stop at 0.9.
  game_test::set<float>(w.pc(), "curStretch", 0.45f);
  w.step(15);  // 0.3 s
  EXPECT_NEAR(w.player().transform().local_scale().y, 0.6f, 1e-4);
  w.step(31);  // a frame past the 0.9 s, against rounding
  EXPECT_FLOAT_EQ(w.player().transform().local_scale().x, 0.9f);
  EXPECT_FLOAT_EQ(w.pc().curStretch, 0.9f);
}

TEST_F(RunLoop, SwitchModeRebuildsTheLevelButKeepsTheLevelSpeed) {
  const float speed = game_test::get<float>(w.pc(), "_playerSpeed");
  // By the formula of the speed cases, level 150 would give 40, so a speed worked out again would
  // show.
  GameController::GlobalCurLevel = 150;
  w.pc().SwitchMode();
  EXPECT_TRUE(PlayerController::Mode);
  // A floor 8 wide holds Hard's eight one-unit lanes, from -3.5 to 3.5.
  EXPECT_FLOAT_EQ(w.find("/Floor").transform().local_scale().x, 8);
  EXPECT_EQ(w.map().WALLS.size(), 1u);
  EXPECT_EQ(w.map().WALLS[0].path, "prefabs/full_wall.json");
  EXPECT_FLOAT_EQ(game_test::get<float>(w.pc(), "_playerSpeed"), speed);
  // The switch changes the running mode without storing it.
  EXPECT_FALSE(settings::has_key("Mode"));
}

}  // namespace
