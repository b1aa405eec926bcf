// The bonus floor's colour cycling and the birds' turn, and how the level
// generator and the death handling drive them.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/level/map_creator.h"
#include "game/presentation/bird_manager.h"
#include "game/presentation/color_changer.h"
#include "game/progression/game_controller.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "support/field_access.h"
#include "support/test_world.h"

using game_test::get;

namespace {

// Palette entry i: a grey of i / 40, entry 20 the floor's own blue.
std::vector<Color> palette(int n = 21) {
  std::vector<Color> c;
  // Neighbouring greys differ by 0.025, far more than the checks' tolerances, so a colour
  // identifies its entry.
  for (int i = 0; i < n; ++i) c.push_back({float(i) / 40, float(i) / 40, float(i) / 40, 1});
  if (n > 20) c[20] = {0.3f, 0.35f, 0.85f, 1};
  return c;
}

// Fixture with just a floor, its renderer and the colour changer. While the flag is up, each frame
// moves the colour and the progress t toward the entry at _colorIndex, and once t is far enough a
// new index is drawn and t returns to 0. Lowering the flag puts entry 20 back, the colour the
// floor starts with.
class FloorColour : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* floor = w.object("Floor");
    mr = w.add<MeshRenderer>(floor);
    mr->set_color({0.3f, 0.35f, 0.85f, 1});
    cc = w.add<ColorChanger>(floor);
    cc->Colors = palette();
  }
  int index() { return get<int>(*cc, "_colorIndex"); }
  float t() { return get<float>(*cc, "t"); }
  TestWorld w;
  MeshRenderer* mr = nullptr;
  ColorChanger* cc = nullptr;
};

TEST_F(FloorColour, LeavesTheFloorAloneWhileTheFlagIsDown) {
  w.step(30);
  // This colour is not in the palette, so any write by the changer would show.
  const Color mine{0.9f, 0.1f, 0.2f, 1};
  mr->set_color(mine);
  w.step(30);
  EXPECT_EQ(mr->get_color(), mine);
  EXPECT_EQ(t(), 0);
  EXPECT_EQ(index(), 0);
}

TEST_F(FloorColour, FadesASixthOfTheWayEachFrameAndRetargetsOnTheThirteenth) {
  cc->setColorFlag();
  EXPECT_EQ(mr->get_color(), (Color{0.3f, 0.35f, 0.85f, 1})) << "starting changes no colour";
  w.step();
  // Toward entry 0 (black) by k = 10 / 60.
  EXPECT_NEAR(mr->get_color().b, 0.85f * 5 / 6, 1e-5f);
  EXPECT_NEAR(mr->get_color().a, 1, 1e-6f);
  // What is left of the way shrinks by 5/6 a frame: after 12 frames t = 1 - (5/6)^12, about 0.888.
  // The 13th would bring it to about 0.907, past 0.9, so a new target is drawn and t goes back to
  // 0.
  w.step(11);
  EXPECT_LT(t(), 0.9f);
  EXPECT_GT(t(), 0.85f);
  EXPECT_EQ(index(), 0);
  w.step();
  EXPECT_EQ(t(), 0);
}

TEST_F(FloorColour, AFrameOfATenthOrLongerTakesTheTargetAndDrawsAnotherAtOnce) {
  cc->setColorFlag();
  std::set<int> targets;
  // The share covered is 10 x the frame time: exactly 1 at 0.1 s, and held at 1 for longer frames,
  // so the colour does not overshoot.
  for (float dt : {0.1f, 0.25f, 1.0f / 3}) {
    w.set_frame_dt(dt);
    for (int i = 0; i < 200; ++i) {
      // Read before the step, because the step both reaches this target and replaces it.
      const int target = index();
      w.step();
      const Color c = mr->get_color(), want = cc->Colors[size_t(target)];
      ASSERT_NEAR(c.r, want.r, 1e-6f) << dt;
      ASSERT_NEAR(c.b, want.b, 1e-6f) << dt;
      ASSERT_EQ(t(), 0) << "t reached 1, so a new target was drawn";
      targets.insert(index());
    }
  }
  // The targets are random, but over 600 draws a missing entry is very unlikely.
  EXPECT_EQ(targets.size(), 20u) << "every entry from 0 to 19 comes up";
  EXPECT_EQ(*targets.rbegin(), 19) << "entry 20 is never a target";
}

TEST_F(FloorColour, StoppingRestoresEntryTwentyAtOnceAndStartingAgainGoesOn) {
  cc->setColorFlag();
  w.step(20);
  const int target = index();
  const float progress = t();
  cc->setNonColorFlag();
  EXPECT_FALSE(cc->ColorBonusFlag);
  EXPECT_EQ(mr->get_color(), cc->Colors[20]);
  // Frames pass while stopped, to show that they change neither the colour nor the saved progress.
  w.step(10);
  EXPECT_EQ(mr->get_color(), cc->Colors[20]);
  cc->setColorFlag();
  EXPECT_EQ(index(), target) << "the target and progress carry over";
  EXPECT_EQ(t(), progress);
}

TEST_F(FloorColour, AShortPaletteIsNotReadPastItsEnd) {
  cc->Colors = palette(5);
  cc->setColorFlag();
  // At this frame time every frame draws a new target, so the 100 steps try many indices past the
  // five entries.
  w.set_frame_dt(0.1f);
  w.step(100);  // targets up to 19 come up; the missing ones are skipped
  const Color last = mr->get_color();
  cc->setNonColorFlag();
  EXPECT_EQ(mr->get_color(), last) << "no entry 20 to restore";
}

TEST(FloorColourLevels, ABonusBuildStartsTheFlickerAndItsClearingStopsIt) {
  TestWorld w;
  GameObject* floor = w.object("Floor");
  MeshRenderer* mr = w.add<MeshRenderer>(floor);
  ColorChanger* cc = w.add<ColorChanger>(floor);
  cc->Colors = palette();
  MapCreator* mc = w.add<MapCreator>(w.object("EndWall"));
  mc->floor = floor;
  // Easy level 5 builds a bonus level and level 6 does not. The generator reaches the changer
  // through its floor reference, and building the next level must both stop the cycling and
  // restore the colour.
  GameController::GlobalCurLevelEasy = 5;
  mc->createMap();
  EXPECT_TRUE(cc->ColorBonusFlag);
  w.step(5);
  GameController::GlobalCurLevelEasy = 6;
  mc->createMap();
  EXPECT_FALSE(cc->ColorBonusFlag);
  EXPECT_EQ(mr->get_color(), cc->Colors[20]);
}

TEST(Birds, TurnThreeDegreesBackwardEveryFrameWhateverItsLength) {
  TestWorld w;
  GameObject* holder = w.object("BirdHolder");
  BirdManager* birds = w.add<BirdManager>(holder);
  GameObject* pivot = w.object("Pivot", holder);
  GameObject* bird = w.object("Bird", pivot);
  // One unit out along x, so the bird's world position shows the pivot's angle directly.
  bird->transform().set_local_position({1, 0, 0});
  GameObject* tilted = w.object("Tilted", holder);
  tilted->transform().set_local_rotation(Quat::euler(0, 0, 30));
  const Vec3 tilted_up = tilted->transform().local_rotation() * Vec3::up();
  birds->Birds = {pivot, tilted};
  // The zero-length frame shows that the turn is a fixed step per frame, not a speed multiplied by
  // time.
  for (float dt : {1.0f / 60, 0.1f, 0.0f}) {
    SCOPED_TRACE(dt);
    w.set_frame_dt(dt);
    const Quat before = pivot->transform().local_rotation();
    w.step();
    EXPECT_NEAR(angle(before, pivot->transform().local_rotation()), 3, 1e-3f);
  }
  // 120 frames in all: a full turn, the bird back where it started, having gone
  // round toward +z from +x.
  w.set_frame_dt(1.0f / 60);
  // The three frames of the loop count too: 30 x 3 degrees is a quarter turn, from +x to +z.
  w.step(30 - 3);
  EXPECT_NEAR(bird->transform().position().z, 1, 1e-3f);
  EXPECT_NEAR(bird->transform().position().x, 0, 1e-3f);
  w.step(90);
  EXPECT_NEAR(bird->transform().position().x, 1, 1e-3f);
  EXPECT_NEAR(bird->transform().position().z, 0, 1e-3f);
  // Goes 135 degrees past the full turn, where a turn about the world's vertical would have swung
  // the tilted bird's up direction away.
  w.step(45);
  const Vec3 up = tilted->transform().local_rotation() * Vec3::up();
  EXPECT_NEAR(distance(up, tilted_up), 0, 1e-4f) << "it turns about its own vertical axis";
}

}  // namespace
