// Named timers and routines: game time, cancellation, and who stops them.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "platform/time.h"
#include "support/test_world.h"

using Lines = std::vector<std::string>;

// One step is 0.1 s of game time at time scale 1, so a delay of 0.25 s falls due in the third
// step.
class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override { hook_log().clear(); }
  TestWorld w{0.1f};
};

TEST_F(TimersTest, FireInDueOrderOnceTheirGameTimeHasPassed) {
  Probe* a = add_probe(w, w.object("A"), "a");
  Probe* b = add_probe(w, w.object("B"), "b");
  // The later timer is scheduled first, so the expected order can come from sorting by due time
  // but not from scheduling order alone.
  a->invoke("Fire", 0.3f);
  b->invoke("Fire", 0.25f);
  b->invoke("Other", 0.25f);
  w.step(2);
  EXPECT_TRUE(hook_log().only("Fire").empty());
  w.step();  // t = 0.3: all three due in this frame, earliest first, ties by scheduling
  Lines fired;
  // The log is walked directly because the order between two method names matters here; the filter
  // leaves out lines of other hooks, such as awake.
  for (auto& l : hook_log().lines)
    if (l.ends_with("Fire") || l.ends_with("Other")) fired.push_back(l);
  EXPECT_EQ(fired, (Lines{"b.Fire", "b.Other", "a.Fire"}));
  EXPECT_FALSE(a->is_invoking("Fire"));
}

TEST_F(TimersTest, CancelRemovesEveryPendingRunOfThatNameOnlyOnThatComponent) {
  Probe* a = add_probe(w, w.object("A"), "a");
  Probe* b = add_probe(w, w.object("B"), "b");
  a->invoke("Fire", 0.1f);
  a->invoke("Fire", 0.2f);
  a->invoke("Other", 0.1f);
  b->invoke("Fire", 0.1f);
  // Both of a's Fire timers go with this one call. Its Other timer and b's Fire timer, due at the
  // same time as the first, must still run.
  a->cancel_invoke("Fire");
  EXPECT_FALSE(a->is_invoking("Fire"));
  EXPECT_TRUE(a->is_invoking("Other"));
  w.step(3);
  EXPECT_EQ(a->fired, 0);
  EXPECT_EQ(b->fired, 1);
  EXPECT_EQ(hook_log().only("Other"), (Lines{"a.Other"}));
}

TEST_F(TimersTest, KeepRunningWhileInactiveOrDisabledButStandStillAtTimeScaleZero) {
  GameObject* o = w.object("O");
  Probe* p = add_probe(w, o, "p");
  p->invoke("Fire", 0.2f);
  o->set_active(false);
  p->set_enabled(false);
  game_time::set_time_scale(0);
  // At time scale 1 these ten steps would be 1 s, far past the 0.2 s delay. At 0 they add nothing,
  // so the two steps further down supply the whole delay, with the object still inactive and the
  // component disabled.
  w.step(10);
  EXPECT_EQ(p->fired, 0);
  game_time::set_time_scale(1);
  w.step(2);
  EXPECT_EQ(p->fired, 1);
}

TEST_F(TimersTest, DieWithTheirComponent) {
  Probe* p = add_probe(w, w.object("O"), "p");
  p->invoke("Fire", 0.1f);
  scene::destroy(&p->game_object());
  w.step(3);
  EXPECT_TRUE(hook_log().only("Fire").empty());
  // A count of zero shows that the timer was removed, not just skipped when it fell due.
  EXPECT_EQ(w->pending_timer_count(), 0u);
}

TEST_F(TimersTest, AMethodTheTypeDoesNotBindIsACheckedError) {
  Probe* p = add_probe(w, w.object("O"), "p");
  // An unbound name fails at scheduling, before any time passes. call_method reports it by
  // returning false instead, and runs a bound method at once, so `fired` is 1 without a step.
  EXPECT_THROW(p->invoke("Nope", 1), engine::CheckFailure);
  EXPECT_FALSE(p->call_method("Nope"));
  EXPECT_TRUE(p->call_method("Fire"));
  EXPECT_EQ(p->fired, 1);
}

TEST_F(TimersTest, TimedDestroyHappensAfterItsGameTime) {
  GameObject* o = w.object("Doomed");
  scene::destroy(o, 0.25f);
  // Two steps make 0.2 s, short of 0.25, so the object is still found. The third reaches 0.3 s and
  // it is gone.
  w.step(2);
  EXPECT_NE(scene::find("Doomed"), nullptr);
  w.step();
  EXPECT_EQ(scene::find("Doomed"), nullptr);
}

// ---- Routines --------------------------------------------------------------------

namespace {

// Records each resumption as "<tag>@<frame>".
Routine counting(std::vector<std::string>& out, std::string tag, float wait) {
  // The loop never ends by itself; the routine must be stopped from outside. `out` is held by
  // reference and must outlive the last resumption, while `tag` is a copy kept in the coroutine's
  // own frame.
  for (;;) {
    out.push_back(tag + "@" + std::to_string(game_time::frame_count()));
    if (wait > 0) {
      co_await wait_seconds(wait);
    } else {
      co_await next_frame();
    }
  }
}

}  // namespace

TEST_F(TimersTest, RoutineRunsToItsFirstWaitAtOnceThenOncePerFrame) {
  Probe* p = add_probe(w, w.object("O"), "p");
  std::vector<std::string> out;
  p->start_routine(counting(out, "r", 0));
  // No step has run yet, so this line comes from start_routine itself, in frame 0.
  EXPECT_EQ(out, (Lines{"r@0"}));
  w.step(2);
  EXPECT_EQ(out, (Lines{"r@0", "r@1", "r@2"}));
}

TEST_F(TimersTest, RoutineWaitsCountGameTimeAndStandStillAtTimeScaleZero) {
  Probe* p = add_probe(w, w.object("O"), "p");
  std::vector<std::string> out;
  p->start_routine(counting(out, "r", 0.3f));
  // These two steps bring 0.2 s. The five at scale 0 add frames but no game time, and the last
  // step makes 0.3 s in frame 2 + 5 + 1 = 8.
  w.step(2);
  game_time::set_time_scale(0);
  w.step(5);
  EXPECT_EQ(out, (Lines{"r@0"}));
  game_time::set_time_scale(1);
  w.step();  // frame 8 reaches 0.3 s of game time
  EXPECT_EQ(out, (Lines{"r@0", "r@8"}));
}

TEST_F(TimersTest, DeactivationStopsRoutinesWhileTimersGoOn) {
  GameObject* parent = w.object("Parent");
  Probe* p = add_probe(w, w.object("Child", parent), "p");
  std::vector<std::string> out;
  p->start_routine(counting(out, "r", 0));
  p->invoke("Fire", 0.2f);
  w.step();
  parent->set_active(false);
  EXPECT_EQ(w->running_routine_count(), 0u) << "the routine's frame is gone at once";
  // Activating the parent again does not bring the routine back: no line follows r@1. The timer,
  // with 0.1 s of its 0.2 s gone, still fires in the steps below.
  parent->set_active(true);
  w.step(3);
  EXPECT_EQ(out, (Lines{"r@0", "r@1"}));
  EXPECT_EQ(p->fired, 1);
}

TEST_F(TimersTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
  GameObject* o = w.object("O");
  Probe* p = add_probe(w, o, "p");
  int steps = 0;
  // The lambda captures nothing and takes what it needs as parameters, which are stored in the
  // coroutine's frame. Captures would live in the lambda object instead and be tied to its
  // lifetime.
  auto self_stopping = [](GameObject* obj, int& n) -> Routine {
    for (;;) {
      ++n;
      co_await next_frame();
      obj->set_active(false);  // stops this very routine while it runs
    }
  };
  p->start_routine(self_stopping(o, steps));
  w.step(3);
  // The start counts 1. In frame 1 the routine resumes, deactivates its object, loops and counts
  // 2, then reaches its wait and is not resumed again.
  EXPECT_EQ(steps, 2) << "it runs on to its next wait, then its frame is destroyed";
  EXPECT_EQ(w->running_routine_count(), 0u);
}

TEST_F(TimersTest, DestroyingTheOwnerStopsItsRoutinesAndInactiveObjectsStartNone) {
  Probe* p = add_probe(w, w.object("O"), "p");
  std::vector<std::string> out;
  p->start_routine(counting(out, "r", 0));
  scene::destroy(p);
  w.step(2);
  EXPECT_EQ(out, (Lines{"r@0"}));

  GameObject* idle = w.object("Idle");
  Probe* q = add_probe(w, idle, "q");
  // The object must be inactive before the start. Then the routine does not even run to its first
  // wait, so no line tagged q appears.
  idle->set_active(false);
  q->start_routine(counting(out, "q", 0));
  w.step();
  EXPECT_EQ(out, (Lines{"r@0"}));
}
