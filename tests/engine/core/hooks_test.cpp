// The order and reach of component hooks, and structural changes made inside them.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "support/test_world.h"

using Lines = std::vector<std::string>;

// Each test gets a fresh world and an emptied log, so the expected lines can be compared in full.
class HooksTest : public ::testing::Test {
 protected:
  void SetUp() override { hook_log().clear(); }
  TestWorld w;
};

TEST_F(HooksTest, BatchRunsEveryAwakeBeforeAnyEnableAndStartBeforeFirstUpdate) {
  GameObject* a = w.object("A");
  GameObject* b = w.object("B", a);
  {
    engine::ObjectBatch batch(w.world());
    // Setting the label after the add is early enough, as awake waits for the commit. Without the
    // batch the line would read "probe.awake".
    w.add<Probe>(a)->label = "a";
    w.add<Probe>(b)->label = "b";
    EXPECT_TRUE(hook_log().lines.empty()) << "no hook may run before the commit";
    batch.commit();
  }
  // The hooks go in rounds over the whole batch, so an on_enable can rely on each awake in the
  // batch having run.
  EXPECT_EQ(hook_log().lines, (Lines{"a.awake", "b.awake", "a.on_enable", "b.on_enable"}));
  hook_log().clear();
  w.step();
  // 1/60 s is less than one physics step: no fixed_update yet.
  EXPECT_EQ(hook_log().lines,
            (Lines{"a.start", "b.start", "a.update", "b.update", "a.late_update", "b.late_update"}));
}

TEST_F(HooksTest, AbortedBatchLeavesNothingAndRunsNoHook) {
  GameObject* keep = w.object("Keep");
  {
    engine::ObjectBatch batch(w.world());
    GameObject* half = w.object("Half", keep);
    w.add<Probe>(half);
    // The object is older than the batch, so undoing must take off this one component and leave
    // its owner standing.
    w.add<Probe>(keep);
  }  // not committed
  EXPECT_TRUE(hook_log().lines.empty());
  EXPECT_EQ(keep->transform().child_count(), 0);
  EXPECT_TRUE(keep->components().empty());
  EXPECT_EQ(scene::find_including_inactive("Half"), nullptr);
  // Two more frames show that no start or update was left queued for the discarded probes.
  w.step(2);
  EXPECT_TRUE(hook_log().lines.empty());
}

// The spawner creates one object and destroys another in the middle of the update pass. The log
// then shows which hooks each of them still gets, in this frame and in the next.
TEST_F(HooksTest, ObjectCreatedInUpdateStartsNextFrameAndDestroyedOneGetsNoMoreHooks) {
  GameObject* spawner = w.object("Spawner");
  GameObject* victim = w.object("Victim");
  int frame = 0;
  add_probe(w, spawner, "spawner", [&](Probe& p) {
    p.on_update = [&](Probe&) {
      if (++frame == 1) {
        // The commit inside add_probe runs the child's awake right here, in the middle of the
        // pass. Its start and first update wait for the next frame.
        add_probe(w, w.object("Child"), "child");
        scene::destroy(victim);
      }
    };
  });
  // Added after the spawner's probe, so its update would come second. The test depends on that
  // order.
  add_probe(w, victim, "victim");
  w.step();  // spawner's update runs before victim's: victim is destroyed before its turn
  Lines first = hook_log().only("update");
  EXPECT_EQ(first, (Lines{"spawner.update"}));
  EXPECT_EQ(hook_log().only("awake"), (Lines{"spawner.awake", "victim.awake", "child.awake"}));
  EXPECT_EQ(hook_log().only("on_destroy"), (Lines{"victim.on_destroy"}));
  hook_log().clear();
  w.step();
  EXPECT_EQ(hook_log().only("start"), (Lines{"child.start"}));
  EXPECT_EQ(hook_log().only("update"), (Lines{"spawner.update", "child.update"}));
}

TEST_F(HooksTest, DestroyingAnObjectReachesItsSubtreeOnceAndFreesTheSlotsAtFrameEnd) {
  GameObject* root = w.object("Root");
  GameObject* kid = w.object("Kid", root);
  add_probe(w, root, "root");
  add_probe(w, kid, "kid");
  ObjectRef kid_ref = kid;
  hook_log().clear();
  scene::destroy(root);
  scene::destroy(root);  // twice is harmless
  // The whole subtree is disabled before anything in it gets on_destroy, parent first in both
  // rounds. The second destroy adds no lines.
  EXPECT_EQ(hook_log().lines,
            (Lines{"root.on_disable", "kid.on_disable", "root.on_destroy", "kid.on_destroy"}));
  EXPECT_FALSE(kid_ref) << "a destroyed object's handle reads empty at once";
  EXPECT_TRUE(kid->destroyed()) << "its memory lives until the end of the frame";
  EXPECT_TRUE(scene::root_objects().empty());
  w.step();
  EXPECT_EQ(w->live_object_count(), 0u);
}

TEST_F(HooksTest, DisabledComponentsAndInactiveObjectsGetNoFrameHooksButToggleEnableHooks) {
  GameObject* o = w.object("O");
  Probe* p = add_probe(w, o, "p");
  // Disabled before the first frame, so on_enable and on_disable have both run while start is
  // still owed.
  p->set_enabled(false);
  w.step(2);
  EXPECT_EQ(hook_log().lines, (Lines{"p.awake", "p.on_enable", "p.on_disable"})) << "no start while disabled";
  hook_log().clear();
  p->set_enabled(true);
  // Enabled and then deactivated with no frame between: both hooks run at once, but the step finds
  // nothing active and start stays owed.
  o->set_active(false);
  w.step();
  EXPECT_EQ(hook_log().lines, (Lines{"p.on_enable", "p.on_disable"}));
  hook_log().clear();
  o->set_active(true);
  w.step();
  EXPECT_EQ(hook_log().only("start"), (Lines{"p.start"})) << "start waits until the component first runs";
  EXPECT_EQ(hook_log().only("on_enable"), (Lines{"p.on_enable"}));
}

TEST_F(HooksTest, DeactivatingAParentReachesChildrenAndReparentingChangesActivity) {
  GameObject* parent = w.object("Parent");
  GameObject* child = w.object("Child", parent);
  GameObject* other = w.object("Other");
  add_probe(w, child, "child");
  hook_log().clear();
  parent->set_active(false);
  EXPECT_FALSE(child->active_in_hierarchy());
  EXPECT_TRUE(child->active_self());
  // The child's own flag was on all the time and just the old parent held it inactive, so a move
  // under an active parent is enough to enable it again.
  child->transform().set_parent(&other->transform());
  EXPECT_TRUE(child->active_in_hierarchy());
  EXPECT_EQ(hook_log().lines, (Lines{"child.on_disable", "child.on_enable"}));
}

// Switching a subtree off and on again through its own flag, its parent's flag or a
// move under an inactive parent: each must reach the whole subtree the same way.
TEST_F(HooksTest, EveryWayOfDeactivatingReachesTheSubtreeAlike) {
  enum class Way { OwnFlag, ParentFlag, Reparent };
  for (Way way : {Way::OwnFlag, Way::ParentFlag, Way::Reparent}) {
    SCOPED_TRACE(static_cast<int>(way));
    // A world for each way, so routines, timers and flags from one round cannot reach the next.
    TestWorld tw;
    GameObject* holder = tw.object("Holder");
    GameObject* off = tw.object("Off");
    // Inactive from the start, so the Reparent way can switch the subtree off by moving it under
    // this object.
    off->set_active(false);
    GameObject* c = tw.object("C", holder);
    GameObject* g = tw.object("G", c);
    Probe* pc = add_probe(tw, c, "c");
    Probe* pg = add_probe(tw, g, "g");
    int resumed = 0;
    // The counter is passed as a parameter and not captured: a coroutine reaches captures through
    // the lambda object, which may be gone when it resumes. The counter itself must outlive the
    // routine.
    auto forever = [](int& n) -> Routine {
      for (;;) {
        ++n;
        co_await next_frame();
      }
    };
    // Gets start out of the way, so it cannot appear among the lines checked later.
    tw.step();
    pc->start_routine(forever(resumed));
    pg->start_routine(forever(resumed));
    // Due after 0.01 s, less than one frame of 1/60 s, so it fires in the first step after the
    // subtree is switched off.
    pg->invoke("Fire", 0.01f);
    hook_log().clear();

    // All three ways act on the subtree of C, so the expected lines below are the same for each.
    auto set = [&](bool on) {
      if (way == Way::OwnFlag) c->set_active(on);
      if (way == Way::ParentFlag) holder->set_active(on);
      if (way == Way::Reparent) c->transform().set_parent(on ? &holder->transform() : &off->transform());
    };
    set(false);
    EXPECT_FALSE(g->active_in_hierarchy());
    EXPECT_EQ(tw->running_routine_count(), 0u) << "deactivation stops the subtree's routines";
    tw.step(2);
    EXPECT_EQ(hook_log().lines, (Lines{"c.on_disable", "g.on_disable", "g.Fire"}))
        << "no frame hooks while inactive; timers go on";
    hook_log().clear();
    set(true);
    tw.step();
    EXPECT_EQ(hook_log().only("on_enable"), (Lines{"c.on_enable", "g.on_enable"}));
    EXPECT_EQ(hook_log().only("update"), (Lines{"c.update", "g.update"}));
    // No frame passes between starting the routines and stopping them, so each ran once, right
    // inside start_routine: 1 + 1 = 2. A routine that came back to life would raise this.
    EXPECT_EQ(resumed, 2) << "stopped routines stay stopped";
    EXPECT_TRUE(pc->is_active_and_enabled() && pg->is_active_and_enabled());
  }
}

TEST_F(HooksTest, DestroyingOneComponentKeepsTheObjectAndHidesItFromSearches) {
  GameObject* o = w.object("O");
  Probe* p = add_probe(w, o, "p");
  ComponentRef<Probe> ref = p;
  scene::destroy(p);
  // The handle and the searches are checked before the step, so the component must vanish at once
  // and not at the end of the frame.
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->get_component<Probe>(), nullptr);
  EXPECT_EQ(scene::find_first<Probe>(), nullptr);
  w.step();
  // No start line, because the component was destroyed before its first frame.
  EXPECT_EQ(hook_log().lines, (Lines{"p.awake", "p.on_enable", "p.on_disable", "p.on_destroy"}));
  EXPECT_EQ(scene::find("O"), o);
}

TEST_F(HooksTest, UpdatesRunInCreationOrderNotSlotOrder) {
  // Free a slot first so the newest component reuses an old slot.
  Probe* gone = add_probe(w, w.object("Gone"), "gone");
  add_probe(w, w.object("First"), "first");
  scene::destroy(&gone->game_object());
  // The slot is free once this frame has ended. If updates went by slot, "second" could take it
  // and run ahead of "first".
  w.step();
  add_probe(w, w.object("Second"), "second");
  hook_log().clear();
  w.step();
  EXPECT_EQ(hook_log().only("update"), (Lines{"first.update", "second.update"}));
}

// An object switched back on during an update pass keeps its place in creation
// order: the pass reaches it when it comes later than the switcher, not when it
// came earlier; from the next frame on both run in creation order again.
TEST_F(HooksTest, ObjectSwitchedOnDuringAPassRunsInItOnlyWhenItComesLater) {
  GameObject* early = w.object("Early");
  add_probe(w, early, "early");
  GameObject* late = w.object("Late");
  add_probe(w, w.object("Switcher"), "switcher", [&](Probe& p) {
    p.on_update = [&](Probe&) {
      early->set_active(true);
      late->set_active(true);
    };
  });
  // The object Late is older than Switcher, but its probe is added after the switcher's. The place
  // in the pass goes by the component, so this one comes later.
  add_probe(w, late, "late");
  w.step();
  early->set_active(false);
  late->set_active(false);
  hook_log().clear();
  w.step();
  // The pass starts with both switched off. When the switcher turns them on, early's place has
  // gone by and it waits a frame, while late's is still ahead and it runs.
  EXPECT_EQ(hook_log().only("update"), (Lines{"switcher.update", "late.update"}));
  hook_log().clear();
  w.step();
  EXPECT_EQ(hook_log().only("update"), (Lines{"early.update", "switcher.update", "late.update"}));
}

TEST_F(HooksTest, ComponentAddedToATemplateGetsNoHooks) {
  GameObject* t = w.add_template("prefabs/T.json", "T");
  // Added outside a batch, where a probe on a scene object would get its awake at once. Here the
  // log must stay empty.
  w.add<Probe>(t);
  w.step(2);
  EXPECT_TRUE(hook_log().lines.empty());
  EXPECT_EQ(scene::find_including_inactive("T"), nullptr) << "templates are outside the scene";
}

TEST_F(HooksTest, ObjectDestroyedInsideAnAbortedBatchDoesNotTakeItsSlotsNewOwnerAlong) {
  {
    engine::ObjectBatch batch(w.world());
    scene::destroy(w.object("Temp"));
  }
  // If the aborted batch had left Temp's destruction pending by slot, the end of the next frame
  // could take this new object instead.
  GameObject* after = w.object("After");  // may reuse the freed slot
  w.step();
  EXPECT_EQ(scene::find("After"), after);
  EXPECT_FALSE(after->destroyed());
}
