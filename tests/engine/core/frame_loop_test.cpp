// The frame loop: phase order, frame time cap and scale, physics step count.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "platform/time.h"
#include "support/test_world.h"

using Lines = std::vector<std::string>;

namespace {

// Logs the phases it sees, with the game time step inside physics.
struct PhaseSpy : engine::WorldSystem {
  std::vector<std::string> phases;
  std::vector<float> step_dts, step_delta_times;
  void begin_frame(engine::World&) override { phases.push_back("begin"); }
  void physics_step(engine::World&, float dt) override {
    phases.push_back("step");
    step_dts.push_back(dt);
    step_delta_times.push_back(game_time::delta_time());
  }
  void late_frame(engine::World&) override { phases.push_back("late"); }
  void end_frame(engine::World&) override { phases.push_back("end"); }
  void render(engine::World&) override { phases.push_back("render"); }
  int steps() const { return static_cast<int>(step_dts.size()); }
};

}  // namespace

TEST(FrameLoop, PhasesRunInFrameOrder) {
  hook_log().clear();
  TestWorld w(0.02f);
  auto& spy = w.add_system<PhaseSpy>();
  w->set_renders(true);
  add_probe(w, w.object("O"), "o", [&](Probe& p) {
    p.on_start = [&](Probe&) { spy.phases.push_back("start"); };
    p.on_fixed = [&](Probe&) { spy.phases.push_back("fixed"); };
    p.on_update = [&](Probe& self) {
      spy.phases.push_back("update");
      self.invoke("Other", 0);
    };
    p.on_late = [&](Probe&) { spy.phases.push_back("late_update"); };
  });
  w.step();
  EXPECT_EQ(spy.phases,
            (Lines{"begin", "start", "fixed", "step", "update", "late_update", "late", "end", "render"}));
  EXPECT_EQ(hook_log().only("Other"), (Lines{"o.Other"})) << "a timer due now fires before late_update";
  w->set_renders(false);
  spy.phases.clear();
  w.step();
  EXPECT_EQ(spy.phases.back(), "end") << "a world that does not render skips the render phase";
}

TEST(FrameLoop, StepsFollowTheAccumulatorWithACapPerFrame) {
  struct Case {
    float dt;
    int frames;
    float scale;
    int expected_steps;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 1, 50},  // 1 s of game time: 50 steps of 0.02 s
      {1.0f / 60, 60, 0.5f, 25}, {0.02f, 10, 1, 10},
      {1.0f / 3, 1, 1, 8},    // 16 steps due, at most 8 per frame
      {2.0f, 1, 1, 8},        // capped at 1/3 s first
      {1.0f / 60, 30, 0, 0},  // time stands still
  };
  for (const Case& c : cases) {
    TestWorld w(c.dt);
    auto& spy = w.add_system<PhaseSpy>();
    game_time::set_time_scale(c.scale);
    w.step(c.frames);
    EXPECT_EQ(spy.steps(), c.expected_steps) << "dt " << c.dt << " x" << c.frames << " scale " << c.scale;
    for (size_t i = 0; i < spy.step_dts.size(); ++i) {
      EXPECT_FLOAT_EQ(spy.step_dts[i], 0.02f);
      EXPECT_FLOAT_EQ(spy.step_delta_times[i], 0.02f) << "delta_time is the step inside physics";
    }
  }
}

TEST(FrameLoop, FrameTimeIsCappedThenScaled) {
  TestWorld w(1.0f);
  game_time::set_time_scale(0.5f);
  w.step();
  EXPECT_FLOAT_EQ(game_time::unscaled_delta_time(), 1.0f / 3);
  EXPECT_FLOAT_EQ(game_time::delta_time(), 1.0f / 6);
  EXPECT_FLOAT_EQ(game_time::time(), 1.0f / 6);
  EXPECT_EQ(game_time::frame_count(), 1);
  game_time::set_time_scale(0);
  w.step();
  EXPECT_FLOAT_EQ(game_time::delta_time(), 0);
  EXPECT_FLOAT_EQ(game_time::time(), 1.0f / 6);
  EXPECT_EQ(game_time::frame_count(), 2);
}

TEST(FrameLoop, UpdatesStillRunAtTimeScaleZero) {
  hook_log().clear();
  TestWorld w;
  add_probe(w, w.object("O"), "o");
  game_time::set_time_scale(0);
  w.step(3);
  EXPECT_EQ(hook_log().only("update").size(), 3u);
  EXPECT_TRUE(hook_log().only("fixed_update").empty());
}

TEST(FrameLoop, SteppingFromInsideAFrameIsACheckedError) {
  TestWorld w;
  add_probe(w, w.object("O"), "o", [&](Probe& p) { p.on_update = [&](Probe&) { w->step_frame(0.1f); }; });
  EXPECT_THROW(w.step(), engine::CheckFailure);
}

namespace {

// Counts how often each hook that it overrides runs; the others keep the base's.
struct UpdateOnly : Component {
  GR_COMPONENT(UpdateOnly)
 public:
  int* updates = nullptr;
  void update() override { ++*updates; }
};
struct NoHooks : Component {
  GR_COMPONENT(NoHooks)
};

}  // namespace

// Components whose frame hooks are the empty defaults drop out of the loop; that
// must never cost a real hook its call: not one on a slot such a component freed,
// nor one on an object deactivated and back, nor one added in the middle.
TEST(FrameLoop, RealHooksRunWhateverEmptyOnesAreSkipped) {
  TestWorld w;
  int first = 0, later = 0, reused = 0;
  GameObject* a = w.object("A");
  w.add<NoHooks>(a);
  w.add<UpdateOnly>(a)->updates = &first;
  GameObject* gone = w.object("Gone");
  w.add<NoHooks>(gone);
  w.step(3);
  EXPECT_EQ(first, 3);

  w->destroy(gone);
  w.step();  // reclaimed: its component's slot is free for the next one
  GameObject* b = w.object("B");
  w.add<UpdateOnly>(b)->updates = &reused;
  w.add<NoHooks>(b);
  a->set_active(false);
  w.step(2);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(reused, 2);

  a->set_active(true);
  w.add<UpdateOnly>(b)->updates = &later;
  w.step(2);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(reused, 4);
  EXPECT_EQ(later, 2);
}
