// The comfort choices as the presentation meets them: no camera shake with
// reduced motion, a calmer bonus floor with reduced flashing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/presentation/camera_controller.h"
#include "game/presentation/color_changer.h"
#include "game/ui/comfort_settings.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "support/field_access.h"
#include "support/test_world.h"

namespace {

using game_test::get;

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Each test starts from the game's own look and leaves it so.
class Comfort : public ::testing::Test {
 protected:
  void TearDown() override {
    comfort::set_reduce_motion(false);
    comfort::set_reduce_flashing(false);
  }
  TestWorld w;
};

TEST_F(Comfort, ReducedMotionEndsADeathShakeWithoutAJolt) {
  GameObject* cam = w.object("Main Camera", w.object("Rig"));
  cam->transform().set_local_position({0, 6, -10});
  auto* cc = w.add<CameraController>(cam);
  cc->shakeDuration = 0.5f;
  comfort::set_reduce_motion(true);
  w.step();
  CameraController::Shakecamera();
  w.step();
  EXPECT_EQ(cam->transform().local_position(), (Vec3{0, 6, -10}));
  EXPECT_FALSE(CameraController::Shaketrue);
  EXPECT_FLOAT_EQ(cc->shakeDuration, 0.5f) << "the next shake keeps its length";
}

// Over three seconds of a bonus floor: how often the target changes, the largest
// change of brightness from one frame to the next, and the farthest the floor
// strays from its own brightness.
struct Flicker {
  int retargets = 0;
  float largest_step = 0, farthest = 0;
};

Flicker watch_floor(TestWorld& w, bool gentle) {
  comfort::set_reduce_flashing(gentle);
  GameObject* floor = w.object(gentle ? "GentleFloor" : "Floor");
  auto* mr = w.add<MeshRenderer>(floor);
  const Color normal{0.3f, 0.35f, 0.85f, 1};
  mr->set_color(normal);
  auto* cc = w.add<ColorChanger>(floor);
  for (int i = 0; i < 20; ++i) cc->Colors.push_back(i % 2 ? Color{1, 1, 0.9f, 1} : Color{0.05f, 0, 0.1f, 1});
  cc->Colors.push_back(normal);
  cc->setColorFlag();
  Flicker f;
  float before = luminance(normal), t_before = 0;
  for (int frame = 0; frame < 180; ++frame) {
    w.step();
    const float now = luminance(mr->get_color());
    const float t = get<float>(*cc, "t");
    f.retargets += t < t_before;
    t_before = t;
    f.largest_step = std::max(f.largest_step, std::abs(now - before));
    f.farthest = std::max(f.farthest, std::abs(now - luminance(normal)));
    before = now;
  }
  return f;
}

TEST_F(Comfort, ReducedFlashingChangesTheBonusFloorUnderThreeTimesASecondAndGently) {
  const Flicker usual = watch_floor(w, false);
  const Flicker gentle = watch_floor(w, true);
  EXPECT_GT(usual.retargets, 9) << "the usual floor changes more than three times a second";
  EXPECT_LE(gentle.retargets, 9);
  EXPECT_GE(gentle.retargets, 6) << "it still changes colour";
  EXPECT_LT(gentle.largest_step, usual.largest_step / 3);
  EXPECT_LE(gentle.farthest,
            ColorChanger::kGentleReach * 0.65f + 1e-4f);  // the palette's brightest is 0.65 off
}

}  // namespace

namespace {

// F3 on the loading screen comes before the game scene loads the stored
// choices: the first load must not switch the read-out back off.
TEST(ComfortReadout, F3BeforeTheFirstLoadIsKept) {
  TestWorld w;
  settings::set_int(comfort::kFrameReadout, 0);
  device::show_frame_readout(true);
  comfort::load();
  EXPECT_TRUE(device::frame_readout_shown());
  device::show_frame_readout(false);
}

}  // namespace
