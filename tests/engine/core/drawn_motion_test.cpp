// Where the steps' moving objects are drawn: blended between physics steps at
// any frame time, moves made outside a step drawn at once, slides that ease
// back onto the stepped place.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "hook_log.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace {

constexpr float kSpeed = 30;  // units per second, moved in physics steps

// An object moved forward by kSpeed in every physics step, as a body is.
GameObject* stepped_runner(TestWorld& w, const char* name = "Runner") {
  GameObject* o = w.object(name);
  add_probe(w, o, name, [](Probe& p) {
    p.on_fixed = [](Probe& self) {
      Transform& t = self.transform();
      t.set_position(t.position() + Vec3{0, 0, kSpeed * engine::Clock::kFixedStep});
    };
  });
  return o;
}

float drawn_z(TestWorld& w, GameObject* o) {
  return w->drawn_motion().drawn_world(o->transform()).position.z;
}

// The spread of the advances between frames against their mean, in percent.
float variation(const std::vector<float>& z) {
  std::vector<float> d;
  for (size_t i = 1; i < z.size(); ++i) d.push_back(z[i] - z[i - 1]);
  float mean = 0, sq = 0;
  for (float x : d) mean += x;
  mean /= float(d.size());
  for (float x : d) sq += (x - mean) * (x - mean);
  return std::sqrt(sq / float(d.size())) / mean * 100;
}

class DrawnSmoothness : public ::testing::TestWithParam<float> {};

// Stepped, the runner stands still in some frames and jumps in others; drawn,
// it advances by the same distance in every frame, whatever the frame time.
TEST_P(DrawnSmoothness, TheDrawnPlaceAdvancesEvenlyEveryFrame) {
  hook_log().clear();
  TestWorld w(GetParam());
  GameObject* o = stepped_runner(w);
  w.step(10);
  std::vector<float> stepped, drawn;
  for (int i = 0; i < 120; ++i) {
    w.step();
    stepped.push_back(o->transform().position().z);
    drawn.push_back(drawn_z(w, o));
    // Never ahead of the rules, never more than one step behind them.
    ASSERT_LE(drawn.back(), stepped.back() + 1e-4f);
    ASSERT_GE(drawn.back(), stepped.back() - kSpeed * engine::Clock::kFixedStep - 1e-4f);
  }
  EXPECT_GT(variation(stepped), 20.0f);
  EXPECT_LT(variation(drawn), 0.5f);
  const float per_frame = (drawn.back() - drawn.front()) / float(drawn.size() - 1);
  EXPECT_NEAR(per_frame, kSpeed * GetParam(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, DrawnSmoothness,
                         ::testing::Values(1 / 60.0f, 1 / 75.0f, 1 / 144.0f, 1 / 30.0f),
                         [](const auto& test) {
                           return "fps" + std::to_string(int(std::lround(1 / test.param)));
                         });

// A move made by a frame hook (a respawn) is drawn where it lands at once, on
// the axes it changes; the axis the steps keep moving stays blended.
TEST(DrawnMotion, AMoveOutsideAStepIsDrawnAtOnceOnTheAxesItChanges) {
  hook_log().clear();
  TestWorld w;
  GameObject* o = stepped_runner(w);
  w.step(7);
  ASSERT_NE(drawn_z(w, o), o->transform().position().z);  // between steps

  // Sideways, in a frame: x drawn at the new place at once, z still blended.
  Vec3 p = o->transform().position();
  o->transform().set_position({p.x + 2, p.y, p.z});
  engine::DrawnPose d = w->drawn_motion().drawn_world(o->transform());
  EXPECT_EQ(d.position.x, p.x + 2);
  EXPECT_LT(d.position.z, p.z);

  // Far back, in a frame: drawn there in this frame and every one after.
  o->transform().set_position({0, 0, -500});
  for (int i = 0; i < 6; ++i) {
    d = w->drawn_motion().drawn_world(o->transform());
    EXPECT_GE(d.position.z, -500.0f) << "frame " << i;
    EXPECT_LE(d.position.z, o->transform().position().z + 1e-4f) << "frame " << i;
    EXPECT_LT(d.position.z, -450.0f) << "frame " << i;
    w.step();
  }
}

// An object put away and shown again somewhere else (a pooled projectile) is
// drawn where it is shown, not swept from where it was put away.
TEST(DrawnMotion, AnObjectShownAgainIsDrawnWhereItStands) {
  hook_log().clear();
  TestWorld w;
  GameObject* o = w.object("Shot");
  bool fire = false;
  add_probe(w, w.object("Emitter"), "emitter", [&](Probe& p) {
    p.on_fixed = [&](Probe&) {
      if (!fire) return;
      fire = false;
      o->transform().set_position({0, 0, 100});
      o->set_active(true);
    };
  });
  o->set_active(false);
  w.step(3);
  fire = true;
  w.step(3);
  ASSERT_TRUE(o->active_self());
  EXPECT_EQ(drawn_z(w, o), 100.0f);
}

// A slide draws the object away from its place and eases it back within the
// slide's time, never past it; the object itself stays where it was set.
TEST(DrawnMotion, ASlideEasesTheDrawingBackOntoThePlace) {
  hook_log().clear();
  TestWorld w;
  GameObject* o = w.object("Stepper");
  o->transform().set_position({1.5f, 0, 0});
  drawing::slide_from(o->transform(), {-2, 0, 0}, 0.08f);
  float last = -0.5f;
  for (int i = 0; i < 6; ++i) {
    const float x = w->drawn_motion().drawn_world(o->transform()).position.x;
    EXPECT_GE(x, last) << "frame " << i;  // always on its way, never back
    EXPECT_LE(x, 1.5f) << "frame " << i;
    last = x;
    EXPECT_EQ(o->transform().position().x, 1.5f);
    w.step();
  }
  EXPECT_EQ(w->drawn_motion().drawn_world(o->transform()).position.x, 1.5f);  // 0.1 s on: arrived
}

}  // namespace
