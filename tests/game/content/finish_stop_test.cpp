// After the finish the run loop no longer renews the forward speed: the finish
// brakes the character over the floor that is left, so even the fastest finish
// at the closest spacing comes to rest on the floor, short of its end half a
// wall spacing past the end wall.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/level/wall.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

struct Finish {
  int level;      // Easy level at the scene's start
  float speed;    // the run's speed arriving at the end wall
  float spacing;  // the level's wall spacing
};

void PrintTo(const Finish& c, std::ostream* os) {
  *os << "level " << c.level << " at " << c.speed << " u/s, spacing " << c.spacing;
}

class FinishStop : public ::testing::TestWithParam<Finish> {};

TEST_P(FinishStop, WithinTheFloorsLastHalfSpacing) {
  const Finish c = GetParam();
  ContentWorld w;
  w.store("CurrentLevelEasy", c.level);
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  const float end_z = w.find("/EndWall").transform().position().z;
  ASSERT_FLOAT_EQ(end_z, c.spacing * (1 + w.map().wallsCaunt));
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  game_test::set<float>(w.pc(), "PlayerSpeed", c.speed);
  w.player().transform().set_position({-0.5f, 0.5f, end_z - 20});
  w.step_seconds(1);
  ASSERT_TRUE(game_test::get<bool>(w.get<GameController>("/EndWall"), "_win")) << "finished";
  w.step_seconds(3);
  const Vec3 p = w.player_pos();
  RecordProperty("past_the_end_wall", std::to_string(p.z - end_z));
  EXPECT_LT(p.z, end_z + c.spacing / 2) << "stopped on the floor";
  EXPECT_GT(p.y, 0.3f) << "still standing on it";
  EXPECT_NEAR(w.get<Rigidbody>("/Player").velocity().z, 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Levels, FinishStop,
                         ::testing::Values(Finish{1, 30 + 10.0f / 150, 90},  // the first level
                                           Finish{5, 60, 90},       // the first bonus level, double speed
                                           Finish{60, 34, 50},      // a late level, walls closest together
                                           Finish{29, 64, 60},      // a bonus level at spacing 60
                                           Finish{299, 100, 50},    // a bonus level three hundred levels on
                                           Finish{300, 150, 50}));  // the super boot there: the longest slide

}  // namespace
