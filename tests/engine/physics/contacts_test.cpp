// Contact hooks on real Bullet worlds: collisions, trigger sequences, who gets
// them, and changes to the world made from inside them.

#include <gtest/gtest.h>

#include "support/physics_test_world.h"

namespace {

using Log = std::vector<std::string>;

// Collapses runs of the same line ("stay:A" x 12 -> "stay:A*"), so sequences read
// as enter, stay, exit whatever the number of steps.
Log runs(const Log& log) {
  Log out;
  for (const auto& l : log) {
    if (!out.empty() && (out.back() == l || out.back() == l + "*")) {
      if (out.back() == l) out.back() += "*";
      continue;
    }
    out.push_back(l);
  }
  return out;
}

TEST(PhysicsContacts, BoxDroppedOnFloorHitsOnceAndComesToRest) {
  PhysicsTestWorld w;
  GameObject* floor = w.floor();
  w.add<ContactRecorder>(floor);
  Rigidbody* box = w.cube("Box", {0, 3, 0});
  w.step(150);

  EXPECT_EQ(PhysicsTestWorld::log_of(box).log, Log{"hit:Floor"});
  EXPECT_EQ(PhysicsTestWorld::log_of(box).tags, std::vector<std::string>{"Floor"});
  EXPECT_EQ(PhysicsTestWorld::log_of(floor).log, Log{"hit:Box"});
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(box->velocity().length(), 0.01f);
}

// A mover passes through a static trigger: enter, stay on every later step while
// inside, exit; both sides hear it. The magnet's case is a kinematic body whose
// only collider is a trigger, moved by its transform through a static trigger.
TEST(PhysicsContacts, TriggerEnterStayExitForDynamicAndKinematicMovers) {
  for (bool kinematic_trigger : {false, true}) {
    SCOPED_TRACE(kinematic_trigger ? "kinematic trigger mover" : "dynamic solid mover");
    PhysicsTestWorld w;
    GameObject* star = w.object("Star", {0, 0, 5});
    w.add<SphereCollider>(star)->set_trigger(true);
    w.add<ContactRecorder>(star);

    GameObject* mover = w.object("Mover", {0, 0, 0});
    auto* rb = w.add<Rigidbody>(mover);
    rb->set_use_gravity(false);
    rb->set_kinematic(kinematic_trigger);
    w.box(mover, {1, 1, 1}, kinematic_trigger);
    w.add<ContactRecorder>(mover);
    rb->set_velocity({0, 0, 10});

    for (int i = 0; i < 60; ++i) {
      if (kinematic_trigger) mover->transform().set_position({0, 0, 0.2f * (i + 1)});
      w.step();
    }
    EXPECT_EQ(runs(PhysicsTestWorld::log_of(star).log), (Log{"enter:Mover", "stay:Mover*", "exit:Mover"}));
    EXPECT_EQ(runs(PhysicsTestWorld::log_of(mover).log), (Log{"enter:Star", "stay:Star*", "exit:Star"}));
    // Inside for about the 2 units of overlap at 10 units per second: ~10 steps.
    int stays = PhysicsTestWorld::log_of(star).count("stay:Mover");
    EXPECT_GE(stays, 7);
    EXPECT_LE(stays, 12);
  }
}

// At the super boot's speed a body moves further in one step than it and a
// small trigger are long together: the trigger it passed between two steps is
// entered in the step that passed it and left in the next, once, on both sides.
// Another body's trigger on the way counts the same; the mover's own do not.
TEST(PhysicsContacts, ATriggerPassedBetweenTwoStepsIsEnteredAndLeftOnce) {
  for (float speed : {90.f, 250.f, 1000.f}) {
    SCOPED_TRACE(::testing::Message() << speed << " units per second");
    PhysicsTestWorld w;
    GameObject* star = w.object("Star", {0, 0, 22.6f});
    w.add<SphereCollider>(star)->set_trigger(true);
    star->transform().set_local_scale({0.5f, 0.5f, 0.5f});
    w.add<ContactRecorder>(star);
    GameObject* rider = w.object("Rider", {0, 0, 40.7f});
    auto* rider_body = w.add<Rigidbody>(rider);
    rider_body->set_kinematic(true);
    w.box(rider, {0.2f, 0.2f, 0.2f}, true);
    w.add<ContactRecorder>(rider);

    GameObject* mover = w.object("Mover", {0, 0, 0});
    auto* rb = w.add<Rigidbody>(mover);
    rb->set_use_gravity(false);
    w.box(mover, {0.9f, 0.9f, 0.9f});
    GameObject* own = w.object("OwnTrigger", {0, 0, 0}, mover);
    w.box(own, {0.3f, 0.3f, 0.3f}, true);
    w.add<ContactRecorder>(mover);
    for (int i = 0; i < 60 && mover->transform().position().z < 70; ++i) {
      rb->set_velocity({0, 0, speed});
      w.step();
    }
    ASSERT_GT(mover->transform().position().z, 45);
    EXPECT_EQ(runs(PhysicsTestWorld::log_of(star).log), (Log{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(runs(PhysicsTestWorld::log_of(rider).log), (Log{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(runs(PhysicsTestWorld::log_of(mover).log),
              (Log{"enter:Star", "exit:Star", "enter:Rider", "exit:Rider"}));
  }
}

// Two static colliders never meet, and a kinematic solid does not collide with
// a static one: only pairs with a moving side report.
TEST(PhysicsContacts, StaticAndKinematicSolidsReportNothing) {
  PhysicsTestWorld w;
  GameObject* trigger = w.object("Zone");
  w.box(trigger, {2, 2, 2}, true);
  w.add<ContactRecorder>(trigger);
  GameObject* wall = w.object("Wall");
  w.box(wall);
  w.add<ContactRecorder>(wall);
  Rigidbody* k = w.cube("Kinematic", {0.2f, 0, 0});
  k->set_kinematic(true);
  w.step(5);
  EXPECT_EQ(PhysicsTestWorld::log_of(wall).log, Log{});
  // The zone hears the kinematic body, never the static wall.
  EXPECT_EQ(runs(PhysicsTestWorld::log_of(trigger).log), (Log{"enter:Kinematic", "stay:Kinematic*"}));
}

// A kinematic body that has no solid collider yet (the magnet's big sphere before
// its trigger is switched on) is moved by hand for a while; when it gets a solid
// collider where it now stands, a cube falling on it hits it and rests on it.
TEST(PhysicsContacts, KinematicBodyGivenASolidLaterMeetsBodiesWhereItWasMoved) {
  PhysicsTestWorld w;
  GameObject* carrier = w.object("Carrier", {0, 0, 0});
  auto* rb = w.add<Rigidbody>(carrier);
  rb->set_kinematic(true);
  rb->set_use_gravity(false);
  for (int i = 1; i <= 10; ++i) {
    carrier->transform().set_position({0, 0, 0.5f * float(i)});
    w.step();
  }
  w.box(carrier, {2, 1, 2});
  w.add<ContactRecorder>(carrier);
  Rigidbody* cube = w.cube("Cube", {0, 2, 5});
  w.step(60);
  EXPECT_EQ(PhysicsTestWorld::log_of(carrier).log, Log{"hit:Cube"});
  EXPECT_NEAR(cube->game_object().transform().position().y, 1, 0.05f);
}

// A body owns the colliders of children without a body of their own: their
// contacts reach the child's components and the body object's, disabled ones
// included, and the other side sees the child.
TEST(PhysicsContacts, ChildColliderReportsToItsObjectAndBodyObjectEvenDisabled) {
  PhysicsTestWorld w;
  GameObject* floor = w.floor();
  w.add<ContactRecorder>(floor);
  GameObject* body = w.object("Body", {0, 2, 0});
  w.add<Rigidbody>(body);
  auto* body_log = w.add<ContactRecorder>(body);
  body_log->set_enabled(false);
  GameObject* foot = w.object("Foot", {0, 1, 0}, body);
  w.box(foot);
  w.add<ContactRecorder>(foot);
  GameObject* head = w.object("Head", {0, 3, 0}, body);
  w.box(head);
  w.step(100);

  EXPECT_EQ(body_log->log, Log{"hit:Floor"});
  EXPECT_EQ(PhysicsTestWorld::log_of(foot).log, Log{"hit:Floor"});
  EXPECT_EQ(PhysicsTestWorld::log_of(floor).log, Log{"hit:Foot"});
  // The compound rests on its lower box: the foot's bottom on the floor.
  EXPECT_NEAR(foot->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(head->transform().position().y, 2.5f, 0.03f);
}

// A star destroys itself when the player touches it; the player still hears
// the touch in the same step, nothing reaches the destroyed star afterwards,
// and there is no exit.
class SelfDestroyingStar : public Component {
  GR_COMPONENT(SelfDestroyingStar)
 public:
  int* entered = nullptr;  // outlives the component
  void on_trigger_enter(const Contact& c) override {
    ++*entered;
    if (c.tag == "Player") engine::current_world().destroy(&game_object());
  }
  void on_trigger_stay(const Contact&) override { ADD_FAILURE() << "stay after destruction"; }
  void on_trigger_exit(const Contact&) override { ADD_FAILURE() << "exit after destruction"; }
};

TEST(PhysicsContacts, DestroyingAnObjectInsideItsOwnHookIsSafe) {
  PhysicsTestWorld w;
  GameObject* star = w.object("Star", {0, 0, 3});
  w.add<SphereCollider>(star)->set_trigger(true);
  int entered = 0;
  w.add<SelfDestroyingStar>(star)->entered = &entered;
  Rigidbody* player = w.cube("Player", {0, 0, 0});
  player->game_object().set_tag("Player");
  player->set_use_gravity(false);
  player->set_velocity({0, 0, 10});
  ObjectRef ref = star->ref();
  w.step(20);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(PhysicsTestWorld::log_of(player).log, Log{"enter:Star"});
  w.step(30);
  EXPECT_FALSE(ref);
  EXPECT_EQ(PhysicsTestWorld::log_of(player).log, Log{"enter:Star"});
}

// A hook that destroys a component of its own object: the ones after it still
// hear the contact, the destroyed one never again.
class ComponentRemover : public Component {
  GR_COMPONENT(ComponentRemover)
 public:
  Component* victim = nullptr;
  void on_collision_enter(const Contact&) override {
    if (victim) engine::current_world().destroy(victim);
    victim = nullptr;
  }
};

TEST(PhysicsContacts, DestroyingAComponentInsideAHookSkipsOnlyThatOne) {
  PhysicsTestWorld w;
  w.floor();
  GameObject* box = w.object("Box", {0, 1, 0});
  w.add<Rigidbody>(box);
  w.box(box);
  auto* early = w.add<ContactRecorder>(box);
  w.add<ComponentRemover>(box)->victim = early;
  w.add<ContactRecorder>(box);
  w.step(60);
  auto* late = box->get_component<ContactRecorder>();
  ASSERT_NE(late, early);
  EXPECT_EQ(late->log, Log{"hit:Floor"});
}

// A pickup deactivates itself on entry and comes back while the player is still
// inside: it leaves its overlaps without an exit and enters again.
class HidingPickup : public Component {
  GR_COMPONENT(HidingPickup)
 public:
  void on_trigger_enter(const Contact&) override { game_object().set_active(false); }
};

TEST(PhysicsContacts, DeactivatedObjectLeavesSilentlyAndReentersWhenBack) {
  PhysicsTestWorld w;
  GameObject* pickup = w.object("Pickup", {0, 0, 0});
  w.box(pickup, {3, 3, 3}, true);
  w.add<HidingPickup>(pickup);
  Rigidbody* player = w.cube("Player", {0, 0, 0});
  player->set_use_gravity(false);
  w.step(3);
  EXPECT_EQ(PhysicsTestWorld::log_of(player).log, Log{"enter:Pickup"});
  EXPECT_FALSE(pickup->active_self());
  pickup->set_active(true);
  w.step(1);
  EXPECT_EQ(PhysicsTestWorld::log_of(player).log, (Log{"enter:Pickup", "enter:Pickup"}));
}

// Hooks that create triggers and teleport the other side: the new trigger joins
// at the next step, the teleported body leaves the one it was in.
class Spawner : public Component {
  GR_COMPONENT(Spawner)
 public:
  PhysicsTestWorld* w = nullptr;
  void on_trigger_enter(const Contact& c) override {
    if (c.object->name() != "Player") return;
    GameObject* o = w->object("Spawned", {0, 0, 20});
    w->box(o, {2, 2, 2}, true);
    c.object->transform().set_position({0, 0, 20});
  }
};

TEST(PhysicsContacts, CreatingAndTeleportingInsideAHook) {
  PhysicsTestWorld w;
  GameObject* gate = w.object("Gate", {0, 0, 0});
  w.box(gate, {2, 2, 2}, true);
  w.add<Spawner>(gate)->w = &w;
  Rigidbody* player = w.cube("Player", {0, 0, 0});
  player->set_use_gravity(false);
  w.step(4);
  EXPECT_EQ(runs(PhysicsTestWorld::log_of(player).log),
            (Log{"enter:Gate", "exit:Gate", "enter:Spawned", "stay:Spawned*"}));
  EXPECT_NEAR(player->transform().position().z, 20, 1e-4f);
}

}  // namespace
