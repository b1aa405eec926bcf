// The level layout: the schedule of spacing and wall count, the floor, the end
// wall and the progress bar, the bonus levels, and the weighted pool of wall
// templates with its draws.

#include "game/level/map_creator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random_source.h"
#include "game/level/wall.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/field_access.h"
#include "support/test_world.h"

using game_test::get;

namespace {

// An end wall with a level generator, a floor, a progress bar and wall templates
// whose level ranges the test chooses (Hard and Easy share them).
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    end = w.object("EndWall");
    floor = w.object("Floor");
    slider = w.add<Slider>(w.object("Distance"));
    mc = w.add<MapCreator>(end);
    mc->floor = floor;
    mc->distanceSlider = slider;
  }
  // Adds a template named "Wall<i>" with the range (min, max) to both modes' lists.
  void wall_template(int min, int max) {
    // The index is the list's size before the push, so the first template is Wall0, and both lists
    // keep the same order.
    std::string path = "prefabs/wall" + std::to_string(mc->walls.size()) + ".json";
    GameObject* root = w.add_template(path, "Wall" + std::to_string(mc->walls.size()));
    Wall* wall = w.add<Wall>(root);
    wall->minLevel = min;
    wall->maxLevel = max;
    mc->walls.push_back({path});
    mc->walls3.push_back({path});
  }
  // Both levels are static, and PlayerController::Mode picks the one a build follows, so a test
  // sets the pair even when it looks at one mode.
  void levels(int hard, int easy) {
    GameController::GlobalCurLevel = hard;
    GameController::GlobalCurLevelEasy = easy;
  }
  // The walls a build has placed, in the scene's root order. Templates lack "(Clone)" and
  // "EndWall" doesn't begin with "Wall", so neither is counted.
  std::vector<GameObject*> placed() {
    std::vector<GameObject*> out;
    for (GameObject* o : scene::root_objects())
      if (o->name().rfind("Wall", 0) == 0 && o->name().find("(Clone)") != std::string::npos) out.push_back(o);
    return out;
  }
  std::vector<float> wall_zs() {
    std::vector<float> z;
    for (GameObject* o : placed()) z.push_back(o->transform().position().z);
    return z;
  }
  // The first wall stands one spacing from the start, so multiples(90, 10) runs from 90 to 900.
  // Floats hold these whole numbers exactly, which lets the lists be compared with EXPECT_EQ.
  static std::vector<float> multiples(float p, int n) {
    std::vector<float> z;
    for (int i = 1; i <= n; ++i) z.push_back(p * i);
    return z;
  }
  float end_z() { return end->transform().position().z; }

  TestWorld w;
  GameObject* end = nullptr;
  GameObject* floor = nullptr;
  Slider* slider = nullptr;
  MapCreator* mc = nullptr;
};

TEST_F(Layout, LevelOneOfEitherModeHasTenWallsNinetyApart) {
  wall_template(0, 100);
  // Both passes use one MapCreator, so the second also relies on createMap clearing the first
  // pass's walls; otherwise twenty would be found.
  for (bool hard : {false, true}) {
    PlayerController::Mode = hard;
    mc->createMap();
    EXPECT_EQ(wall_zs(), multiples(90, 10)) << hard;
    // The end wall stands one spacing past the last wall: 90 * 11 = 990. The floor is one spacing
    // longer than that, 1080, and is centred at 990 / 2 = 495.
    EXPECT_FLOAT_EQ(end_z(), 990);
    EXPECT_FLOAT_EQ(slider->max_value, 990);
    EXPECT_EQ(floor->transform().local_scale(), (Vec3{hard ? 8.0f : 5.0f, 5, 1080}));
    EXPECT_EQ(floor->transform().position(), (Vec3{hard ? 0 : -0.5f, -2.45f, 495}));
    EXPECT_FLOAT_EQ(mc->starMaxHeight, hard ? 1.5f : 3);
    EXPECT_EQ(mc->starMaxXPos, hard ? 4 : 2);
  }
}

TEST_F(Layout, LevelElevenIsABonusLevelWithItsRowButNoWalls) {
  wall_template(0, 100);
  levels(1, 11);
  mc->createMap();
  EXPECT_TRUE(placed().empty());
  // A bonus level still applies its schedule row: 12 walls at 75 put the end at 75 * 13 = 975 and
  // make the floor 975 + 75 = 1050 long. Just the placing of walls is skipped.
  EXPECT_FLOAT_EQ(MapCreator::addWallsPadding, 75);
  EXPECT_EQ(mc->wallsCaunt, 12);
  EXPECT_FLOAT_EQ(end_z(), 975);
  EXPECT_FLOAT_EQ(floor->transform().local_scale().z, 1050);
}

TEST_F(Layout, LevelTwelveHasTwelveWallsSeventyFiveApart) {
  wall_template(0, 100);
  levels(1, 12);
  mc->createMap();
  EXPECT_EQ(wall_zs(), multiples(75, 12));
  EXPECT_FLOAT_EQ(end_z(), 975);
}

TEST_F(Layout, AboveThirtyTheSpacingAndCountInForceCarryOn) {
  wall_template(0, 100);
  // Easy 31 at program start: no row has applied yet.
  levels(1, 31);
  mc->createMap();
  // With no row above level 30, the build uses the values in force, 50 and 18, and the end stands
  // at 50 * 19 = 950.
  EXPECT_EQ(wall_zs(), multiples(50, 18));
  EXPECT_FLOAT_EQ(end_z(), 950);
  // Hard 40 keeps them; Hard 30 applies its row, which Easy 31 then keeps.
  PlayerController::Mode = true;
  levels(40, 31);
  mc->createMap();
  EXPECT_EQ(wall_zs(), multiples(50, 18));
  levels(30, 31);
  mc->createMap();
  // The row of level 30 is 60 and 15, so the end moves to 60 * 16 = 960. The modes share the
  // spacing and count, which is why the Easy build below sees what Hard applied.
  EXPECT_EQ(wall_zs(), multiples(60, 15));
  PlayerController::Mode = false;
  mc->createMap();
  EXPECT_EQ(wall_zs(), multiples(60, 15));
  EXPECT_FLOAT_EQ(end_z(), 960);
}

TEST_F(Layout, EachBuildClearsThePreviousWalls) {
  wall_template(0, 100);
  mc->createMap();
  // An ObjectRef turns false once its object is destroyed, where the raw pointers from placed()
  // would dangle.
  std::vector<ObjectRef> first;
  for (GameObject* o : placed()) first.push_back(o);
  mc->ClearScene();
  mc->InstantiateWalls();
  mc->createMap();  // what a level advance does: the second build stays
  EXPECT_EQ(placed().size(), 10u);
  for (ObjectRef& r : first) EXPECT_FALSE(r);
  // Each build makes the pool afresh. If the three builds here added to it, the one template's
  // 100,000 would have grown to 300,000.
  EXPECT_EQ(get<int>(*mc, "_wallsInLevelCount"), 100000);
}

struct WeightCase {
  int min, max, hard, easy;
  bool hardMode;
  int weight;  // 0: not in the pool
};

// GoogleTest prints a failing case through this; without it the struct would show as raw bytes.
void PrintTo(const WeightCase& c, std::ostream* os) {
  *os << "levels " << c.min << " to " << c.max << ", Hard level " << c.hard << ", Easy level " << c.easy
      << (c.hardMode ? ", in Hard" : ", in Easy") << ": weight " << c.weight;
}

class PoolWeight : public Layout, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(PoolWeight, GrowsWithTheShareOfTheLevelAboveTheTemplatesMinimum) {
  const WeightCase c = GetParam();
  wall_template(c.min, c.max);
  PlayerController::Mode = c.hardMode;
  levels(c.hard, c.easy);
  mc->createMap();
  EXPECT_EQ(get<int>(*mc, "_wallsInLevelCount"), c.weight);
}

// The weight is the share (level - min) / level, taken to hundredths, times 100,000. Minimum 5 at
// level 10 gives 0.5 and so 50,000; minimum 3 at level 7 gives 4 / 7 = 0.571 and so 57,000. Both
// ends of a range are exclusive: levels 3 and 8 don't qualify for 3 to 8. In the last case Hard 5
// qualifies, but the Easy level 2 lies below the minimum, so the template gets no weight.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PoolWeight,
    ::testing::Values(WeightCase{0, 100, 1, 10, false, 100000}, WeightCase{5, 100, 1, 10, false, 50000},
                      WeightCase{9, 100, 1, 10, false, 10000}, WeightCase{3, 8, 1, 4, false, 25000},
                      WeightCase{3, 8, 1, 7, false, 57000}, WeightCase{3, 8, 1, 3, false, 0},
                      WeightCase{3, 8, 1, 8, false, 0},
                      // Qualifying through the other mode's level, weighed by this mode's.
                      WeightCase{3, 8, 5, 12, false, 75000}, WeightCase{3, 8, 12, 5, true, 75000},
                      WeightCase{3, 8, 5, 2, false, 0}),
    [](const auto& test) {
      // The name holds every field but the weight. GoogleTest rejects duplicate names, so two
      // cases can't differ in weight alone.
      const WeightCase& c = test.param;
      return "levels" + std::to_string(c.min) + "to" + std::to_string(c.max) + "_Hard" +
             std::to_string(c.hard) + "_Easy" + std::to_string(c.easy) + (c.hardMode ? "_inHard" : "_inEasy");
    });

TEST_F(Layout, DrawsPickTheTemplateWhoseBlockHoldsTheRandomPosition) {
  wall_template(0, 100);  // level 10: 100,000
  wall_template(5, 100);  // 50,000
  wall_template(20, 30);  // not allowed
  wall_template(9, 100);  // 10,000
  levels(1, 10);
  // The same seed replayed gives the draws the build will make.
  engine::seed_random(99);
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    // The upper bound is exclusive. Wall0 holds positions 0 to 99,999, Wall1 100,000 to 149,999
    // and Wall3 the last 10,000, so 155,000 picks Wall3; Wall2 has no block.
    int r = rng::range_int(0, 160000);
    expected.push_back(r < 100000 ? "Wall0(Clone)" : r < 150000 ? "Wall1(Clone)" : "Wall3(Clone)");
  }
  // The replay matches only while the walls are the first thing a build draws. A new draw ahead of
  // them would shift every expected name.
  engine::seed_random(99);
  mc->createMap();
  std::vector<std::string> names;
  for (GameObject* o : placed()) names.push_back(o->name());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(get<int>(*mc, "_wallsInLevelCount"), 160000);
}

TEST_F(Layout, WithNoTemplateAllowedEveryWallIsTheFirstTemplate) {
  // Level 1 is below both minimums, so the pool is empty. The fallback goes by list position, not
  // by the lowest minimum, which is Wall1's.
  wall_template(50, 60);
  wall_template(40, 60);
  mc->createMap();
  ASSERT_EQ(placed().size(), 10u);
  for (GameObject* o : placed()) EXPECT_EQ(o->name(), "Wall0(Clone)");
}

TEST_F(Layout, ClearingABonusBuildRestoresStarsAndSpeed) {
  GameObject* player = w.object("Player");
  w.add<Rigidbody>(player);
  auto* pc = w.add<PlayerController>(player);
  mc->player = player;
  wall_template(0, 100);
  // This is the state a bonus build leaves behind: 300 stars and a speed of 60.
  mc->StarsCount = 300;
  pc->PlayerSpeed = 60;
  mc->ClearScene();
  EXPECT_EQ(mc->StarsCount, 60);
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 30);
  // The star count is back at 60 by now, so no bonus state is left to undo. 45 differs from both
  // 30 and 60, so a reset would show.
  pc->PlayerSpeed = 45;
  mc->ClearScene();  // a normal build's clearing leaves the speed alone
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 45);
}

TEST_F(Layout, ANormalBuildSetsTheMusicBackToItsNormalPitchAndVolume) {
  GameObject* music = w.object("Music");
  auto* src = w.add<AudioSource>(music);
  mc->cameraThemeC = w.add<ThemeController>(music);
  // These are a bonus build's pitch and volume. Starting from the normal values, the test would
  // pass even if the build left the music alone.
  src->set_pitch(1.25f);
  src->set_volume(0.09f);
  wall_template(0, 100);
  mc->createMap();
  EXPECT_FLOAT_EQ(src->pitch(), 1);
  EXPECT_FLOAT_EQ(src->volume(), 0.06f);
}

}  // namespace
