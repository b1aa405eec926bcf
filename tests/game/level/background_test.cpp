// The level's background cubes: three layers of 100 under "BackgroundParent",
// off the planes x = 0 and y = 0, as deep as the level says, replaced by every
// build and shifted against the character's lane steps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random_source.h"
#include "game/level/map_creator.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "support/field_access.h"
#include "support/game_world.h"
#include "support/test_world.h"

using game_test::get;

namespace {

// Builds levels with MapCreator in a nearly empty scene and reads the result back through the
// holder's children, comparing them with the static list _cubesOnBackground, which must name the
// same objects in the same order. The fixture tests call the build and shift methods directly. The
// last test loads the "Run" scene instead and reaches the shift through a drag, so it also covers
// the link from the player's input to the background.
const char* const kCube = "prefabs/cube.json";

// An end wall with a level generator, a floor and a background cube template.
class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    mc = w.add<MapCreator>(w.object("EndWall"));
    mc->floor = w.object("Floor");
    w.add<MeshRenderer>(w.add_template(kCube, "BackgroundCube"));
    mc->cubes.push_back({kCube});
  }
  static GameObject* holder() { return scene::find("BackgroundParent"); }
  // Reads the scene anew at each call, so the pointers match the latest build; they must not be
  // kept across a rebuild. With no holder the result is empty.
  static std::vector<GameObject*> cubes() {
    std::vector<GameObject*> out;
    GameObject* h = holder();
    for (int i = 0; h && i < h->transform().child_count(); ++i)
      out.push_back(&h->transform().child(i)->game_object());
    return out;
  }

  TestWorld w;
  MapCreator* mc = nullptr;
};

TEST_F(Background, HoldsThreeLayersOfAHundredCubesOffTheAxesAsDeepAsTheLevel) {
  GameController::GlobalCurLevelEasy = 1;  // D = 990
  mc->createMap();
  ASSERT_NE(holder(), nullptr);
  EXPECT_EQ(holder()->transform().parent(), nullptr);
  std::vector<GameObject*> all = cubes();
  // This has to stop the test on failure: the loop turns i into an index of the three-element
  // arrays below, and a 301st cube would index past their end.
  ASSERT_EQ(all.size(), 300u);
  EXPECT_EQ(MapCreator::_cubesOnBackgroundCount, 300);
  float deepest[3] = {0, 0, 0}, largest[3] = {0, 0, 0};
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    // Integer division gives the layer from the creation order: 0 to 99 is layer 1, 100 to 199 is
    // layer 2, 299 is layer 3.
    const int layer = int(i / 100) + 1;
    EXPECT_EQ(MapCreator::_cubesOnBackground[i].get(), all[i])
        << "the store names the cubes in creation order";
    EXPECT_EQ(all[i]->name(), "BackgroundCube(Clone)");
    const Vec3 s = all[i]->transform().local_scale();
    const Vec3 p = all[i]->transform().position();
    EXPECT_TRUE(s.x == s.y && s.y == s.z);
    EXPECT_GE(s.x, 1);
    EXPECT_LT(s.x, 300 * layer);
    EXPECT_EQ(s.x, std::floor(s.x)) << "whole sizes";
    EXPECT_GE(std::fabs(p.x), s.x / 2) << "no cube straddles x = 0";
    EXPECT_GE(std::fabs(p.y), s.x / 2) << "no cube straddles y = 0";
    EXPECT_LE(std::fabs(p.x), 1000.0f * layer + s.x / 2);
    // A cube's z is a base depth plus layer times size, so subtracting that leaves the base. For
    // layer 2, size 100 and z 5200 the base is 5000. Its bound is four level lengths per layer: 4
    // * 990 = 3960.
    const float z0 = p.z - float(layer) * s.x;
    EXPECT_GE(z0, 0);
    EXPECT_LE(z0, 3960.0f * layer + 0.01f);
    deepest[layer - 1] = std::max(deepest[layer - 1], z0);
    largest[layer - 1] = std::max(largest[layer - 1], s.x);
  }
  // Deeper layers are larger and reach further: with 100 draws each, the
  // extremes pass the lower layers' bounds.
  EXPECT_GT(largest[2], 599);
  // If sizes are spread evenly, about half of layer 2's exceed 299, so 100 draws all staying below
  // is practically impossible. The same reasoning carries the other three checks.
  EXPECT_GT(largest[1], 299);
  EXPECT_GT(deepest[2], 7920);
  EXPECT_GT(deepest[1], 3960);
}

// The draws of each cube come in the order size, depth, x, y, and a position
// drawn as exactly 0 is pushed half the size to the positive side. Replayed
// from a copy of the random source taken before the build: the background's
// draws start after the layout's, at the first place where all 300 cubes agree.
TEST_F(Background, EachCubeDrawsSizeDepthXThenYAndAZeroGoesToThePlusSide) {
  GameController::GlobalCurLevelEasy = 1;
  // Off the plane through 0 by half the size, toward the drawn value's side; a
  // value of exactly 0 counts as positive.
  auto push = [](int drawn, float s) {
    const float v = static_cast<float>(drawn);
    if (-s / 2 < v && v < s / 2) return v + (v < 0 ? -s / 2 : s / 2);
    return v;
  };
  w.step();  // the generator's own start build
  int zeros_seen = 0;
  for (uint64_t seed = 1; seed <= 40 && zeros_seen == 0; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    engine::seed_random(seed);
    const engine::RandomSource before = engine::random_source();
    mc->ClearScene();
    mc->createMap();
    const float distance = get<float>(*mc, "_distance");
    const std::vector<GameObject*> all = cubes();
    ASSERT_EQ(all.size(), 300u);
    bool replayed = false;
    for (int skip = 0; skip < 5000 && !replayed; ++skip) {
      engine::RandomSource r = before;
      for (int k = 0; k < skip; ++k) r.next_u32();
      int zeros = 0;
      bool same = true;
      for (size_t i = 0; i < all.size() && same; ++i) {
        const int layer = int(i / 100) + 1;
        const float fl = float(layer);
        const float s = float(r.range_int(1, 300 * layer));
        const float z0 = r.range_float(0, 4 * distance * fl);
        const int x = r.range_int(-1000, 1000) * layer;
        const int y = r.range_int(-1000, 1000) * layer;
        zeros += (x == 0) + (y == 0);
        const Vec3 p = all[i]->transform().position();
        same = all[i]->transform().local_scale().x == s && p.x == push(x, s) && p.y == push(y, s) &&
               p.z == z0 + fl * s;
      }
      if (same) {
        replayed = true;
        zeros_seen = zeros;
      }
    }
    ASSERT_TRUE(replayed) << "the cubes follow the draws in the order size, depth, x, y";
  }
  EXPECT_GT(zeros_seen, 0) << "some seed draws a position of exactly 0";
}

TEST_F(Background, EveryBuildReplacesItAndTheAdvancesSecondBuildStays) {
  mc->createMap();
  // An ObjectRef turns false once its object is destroyed, which a raw pointer could not show.
  std::vector<ObjectRef> first;
  for (GameObject* c : cubes()) first.push_back(c);
  ObjectRef first_holder = holder();
  // A level advance: clearing, a first build, then createMap's clearing and build.
  mc->ClearScene();
  EXPECT_FALSE(first_holder);
  EXPECT_EQ(holder(), nullptr);
  mc->InstantiateWalls();
  mc->CreateStars();
  ObjectRef middle_holder = holder();
  ASSERT_TRUE(middle_holder);
  mc->createMap();
  EXPECT_FALSE(middle_holder);
  for (const ObjectRef& r : first) EXPECT_FALSE(r);
  int holders = 0;
  // Counts over the root objects, because a lookup by name returns a single object and would hide
  // a second holder.
  for (GameObject* o : scene::root_objects()) holders += o->name() == "BackgroundParent";
  EXPECT_EQ(holders, 1);
  ASSERT_EQ(cubes().size(), 300u);
  // The list has to start over with each build; entries left from an earlier one would push the
  // current cubes out of these positions.
  for (size_t i = 0; i < 300; ++i) EXPECT_EQ(MapCreator::_cubesOnBackground[i].get(), cubes()[i]);
}

TEST_F(Background, ABonusLevelHasOneToo) {
  GameController::GlobalCurLevelEasy = 5;
  mc->createMap();
  EXPECT_EQ(cubes().size(), 300u);
  // Shows that the bonus branch really ran, since the cube count is the same as on a normal level.
  EXPECT_EQ(mc->StarsCount, 300);
}

TEST_F(Background, ShiftsAddUpAndLandAtOnce) {
  mc->createMap();
  std::vector<Vec3> before;
  for (GameObject* c : cubes()) before.push_back(c->transform().position());
  MapCreator::MoveBackgroundCubes({-1, 0, 0});
  MapCreator::MoveBackgroundCubes({-1, 0, 0});
  MapCreator::MoveBackgroundCubes({1, 0, 0});
  for (size_t i = 0; i < before.size(); ++i) {
    // The shifts sum to -1 and the cubes move by -2, so one unit of shift is two units of x: a
    // cube at 500 ends at 498. No frame is stepped before reading.
    EXPECT_FLOAT_EQ(cubes()[i]->transform().position().x, before[i].x - 2);
    EXPECT_EQ(cubes()[i]->transform().position().z, before[i].z);
  }
}

TEST(BackgroundSteps, ALaneStepShiftsEveryCubeTwoUnitsTheOtherWay) {
  game_test::GameWorld w;
  ASSERT_TRUE(w.load("Run"));
  // Must come before the first step, which builds the level from this list.
  w.map().cubes = {{"prefabs/background_cube.json"}};
  w.step();  // the level generator's start builds the level
  w.click("/Canvas/StartUI/StartButton");
  w.step(2);
  GameObject* holder = scene::find("BackgroundParent");
  ASSERT_NE(holder, nullptr);
  auto xs = [&] {
    std::vector<float> x;
    for (int i = 0; i < holder->transform().child_count(); ++i)
      x.push_back(holder->transform().child(i)->position().x);
    return x;
  };
  const std::vector<float> start = xs();
  ASSERT_EQ(start.size(), 300u);
  // Both modes share one baseline, because the second drag of a pass brings the cubes back to
  // where they started.
  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard);
    PlayerController::Mode = hard;
    const float player_x = w.player_pos().x;
    w.drag({270, 480}, {{330, 480}});  // right
    // Tells a drag that moved nobody apart from a background that failed to follow.
    EXPECT_NE(w.player_pos().x, player_x) << "the step was taken";
    std::vector<float> after = xs();
    for (size_t i = 0; i < after.size(); ++i) ASSERT_FLOAT_EQ(after[i], start[i] - 2) << i;
    w.drag({270, 480}, {{210, 480}});  // back left
    after = xs();
    for (size_t i = 0; i < after.size(); ++i) ASSERT_FLOAT_EQ(after[i], start[i]) << i;
  }
}

}  // namespace
