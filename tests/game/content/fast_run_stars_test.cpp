// At the fastest runs the game has (the super boot on a late level, a bonus
// level far on) the character moves further in one physics step than it and a
// star are long together. Every star on the floor of its lane that it runs
// past is collected all the same.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/pickups/star_controller.h"
#include "game/pickups/super_boot.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

struct FastRun {
  const char* name;
  bool hard;
  int level;
  bool boot;  // else a bonus level, at twice the level's speed
};

void PrintTo(const FastRun& c, std::ostream* os) { *os << c.name; }

class FastRunStars : public ::testing::TestWithParam<FastRun> {
 protected:
  ContentWorld w;
};

TEST_P(FastRunStars, EveryStarOfTheLaneIsCollected) {
  const FastRun& c = GetParam();
  PlayerController::Mode = c.hard;
  w.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", c.level);
  ASSERT_TRUE(w.load());
  w.step();
  // Nothing but stars on the floor: no wall to push the boot on, no magnet to
  // draw stars in from other lanes.
  for (GameObject* o : scene::root_objects())
    if (o->get_component<Wall>() || o->name() == "PowerUpsParent") scene::destroy(o);
  w.map().SuperBoot->transform().set_position({0, 0, -50});
  GameObject& stars = w.find("/StarsParent");
  ASSERT_GT(stars.transform().child_count(), 0);
  // Every star of the level on the floor of the home lane, where it was built
  // along the run; a collected one stays collected for the length of the run.
  for (int i = 0; i < stars.transform().child_count(); ++i) {
    GameObject& star = stars.transform().child(i)->game_object();
    const float z = star.transform().position().z;
    star.transform().set_position({-0.5f, 0.5f, z});
    game_test::set<float>(*star.get_component<StarController>(), "reSpawnTime", 1000);
  }

  w.click("/Canvas/StartUI/StartButton");
  w.step();
  const float level_speed = game_test::get<float>(w.pc(), "_playerSpeed");
  w.pc().PlayerSpeed = c.boot ? level_speed : 2 * level_speed;
  if (c.boot) w.map().SuperBoot->SuperBootsOpen();
  const float speed = w.pc().PlayerSpeed;
  ASSERT_GT(speed * 0.02f, 1.65f) << "a step longer than the character and a star together";

  const float from_z = w.player_pos().z;
  const float end_z = w.find("/EndWall").transform().position().z - 20;
  for (int i = 0; i < 60 * 4 && w.player_pos().z < end_z; ++i) w.step();
  ASSERT_FALSE(GameController::IsGameOver);
  const float to_z = w.player_pos().z;
  ASSERT_GT(to_z - from_z, 150);

  int in_lane = 0;
  std::vector<float> missed;
  for (int i = 0; i < stars.transform().child_count(); ++i) {
    const GameObject& star = stars.transform().child(i)->game_object();
    const Vec3 p = star.transform().position();
    if (p.z < from_z + 2 || p.z > to_z - 2) continue;
    ++in_lane;
    if (star.active_self()) missed.push_back(p.z);
  }
  RecordProperty("stars_in_lane", in_lane);
  EXPECT_GT(in_lane, 10);
  EXPECT_EQ(w.player_pos().x, -0.5f);
  EXPECT_TRUE(missed.empty()) << missed.size() << " of " << in_lane << " stars passed at " << speed
                              << " units per second, the first at z " << missed.front();
}

INSTANTIATE_TEST_SUITE_P(Runs, FastRunStars,
                         ::testing::Values(FastRun{"HardBootLevel300", true, 300, true},
                                           FastRun{"EasyBootLevel300", false, 300, true},
                                           FastRun{"HardBonusLevel233", true, 233, false},
                                           FastRun{"EasyBonusLevel299", false, 299, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
