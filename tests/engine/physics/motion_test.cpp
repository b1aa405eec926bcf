// Bodies on real Bullet worlds: fast motion, kinematic switches, teleports,
// forces, freezes, scale changes, moved static colliders, ray casts, and bodies
// leaving and re-entering the world.

#include <gtest/gtest.h>

#include <cmath>

#include "support/physics_test_world.h"

namespace {

using Log = std::vector<std::string>;

// The run loop's way of driving the character: forward speed set every step. At
// 2 units a step, where the step ends against the cube depends on the start;
// from some starts a discrete step would end deep inside it and be pushed out
// through the far side.
TEST(PhysicsMotion, CharacterAt100UnitsPerSecondStopsAtAOneUnitCube) {
  for (int phase = 0; phase < 8; ++phase) {
    float start = 0.25f * phase;
    SCOPED_TRACE(::testing::Message() << "start z " << start);
    PhysicsTestWorld w;
    w.floor();
    GameObject* cube = w.object("Cube", {0, 0.5f, 10});
    cube->set_tag("BarrierCube");
    w.box(cube);
    Rigidbody* player = w.cube("Player", {0, 0.5f, start});
    player->set_freeze_rotation(true, true, true);
    for (int i = 0; i < 40; ++i) {
      Vec3 v = player->velocity();
      player->set_velocity({v.x, v.y, 100});
      w.step();
    }
    EXPECT_LT(player->transform().position().z, 9.1f);
    EXPECT_GT(player->transform().position().z, 8.5f);
    ContactRecorder& log = PhysicsTestWorld::log_of(player);
    ASSERT_EQ(log.count("hit:Cube"), 1);
    EXPECT_EQ(log.tags[std::find(log.log.begin(), log.log.end(), "hit:Cube") - log.log.begin()],
              "BarrierCube");
  }
}

TEST(PhysicsMotion, KinematicSwitchInMidAirHoldsThenRestartsAtRest) {
  PhysicsTestWorld w;
  Rigidbody* rb = w.cube("Box", {0, 10, 0});
  w.step(20);
  ASSERT_LT(rb->velocity().y, -3);
  float y = rb->transform().position().y;

  rb->set_kinematic(true);
  EXPECT_EQ(rb->velocity(), Vec3{});
  w.step(20);
  EXPECT_FLOAT_EQ(rb->transform().position().y, y);
  rb->set_velocity({0, 5, 0});  // ignored while kinematic
  rb->add_force({0, 500, 0}, ForceMode::Impulse);
  w.step(5);
  EXPECT_FLOAT_EQ(rb->transform().position().y, y);

  // Moved by its transform while kinematic, it stays where it was put.
  rb->transform().set_position({0, 8, 0});
  w.step(5);
  EXPECT_FLOAT_EQ(rb->transform().position().y, 8);

  rb->set_kinematic(false);
  EXPECT_EQ(rb->velocity(), Vec3{});
  w.step();
  EXPECT_NEAR(rb->velocity().y, -9.81f * PhysicsTestWorld::kStep, 1e-3f);
  EXPECT_LT(rb->transform().position().y, 8);
}

// A direct position set carries the body past a wall: no contact with it, the
// velocity is kept, and it goes on from the new place.
TEST(PhysicsMotion, TeleportThroughAWallReportsNoContact) {
  PhysicsTestWorld w;
  GameObject* wall = w.object("Wall", {0, 0, 3});
  w.box(wall, {4, 4, 1});
  w.add<ContactRecorder>(wall);
  Rigidbody* rb = w.cube("Runner", {0, 0, 0});
  rb->set_use_gravity(false);
  rb->set_velocity({0, 0, 10});
  w.step(5);
  rb->transform().set_position({0, 0, 6});
  EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 10}));
  w.step(10);
  EXPECT_EQ(PhysicsTestWorld::log_of(wall).log, Log{});
  EXPECT_EQ(PhysicsTestWorld::log_of(rb).log, Log{});
  EXPECT_NEAR(rb->transform().position().z, 8, 1e-3f);
  EXPECT_NEAR(rb->velocity().z, 10, 1e-4f);
}

// Forces and impulses on a body of mass 2, given before it enters the world
// (during creation) and while it is in it.
TEST(PhysicsMotion, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float after_call;  // velocity x right after the call
    float after_step;  // after one step
    float after_two;   // after a second step without a call
  };
  const Case cases[] = {
      {ForceMode::Impulse, 2, 2, 2},
      {ForceMode::VelocityChange, 4, 4, 4},
      {ForceMode::Force, 0, 4.0f / 2 * 0.02f, 4.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 0, 4 * 0.02f, 4 * 0.02f},
  };
  for (bool live : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << (live ? " live" : " before entering"));
      PhysicsTestWorld w;
      Rigidbody* rb = w.cube("Rock", {0, 0, 0});
      rb->set_mass(2);
      rb->set_use_gravity(false);
      rb->set_angular_drag(0);
      if (live) w.step();
      rb->add_force({4, 0, 0}, c.mode);
      EXPECT_NEAR(rb->velocity().x, c.after_call, 1e-5f);
      w.step();
      EXPECT_NEAR(rb->velocity().x, c.after_step, 1e-5f);
      w.step();
      EXPECT_NEAR(rb->velocity().x, c.after_two, 1e-5f);
    }
  }
}

TEST(PhysicsMotion, GravityFreezesAndDrag) {
  PhysicsTestWorld w;
  physics::set_gravity({0, -25, 0});
  Rigidbody* falling = w.cube("Falling", {0, 50, 0});
  Rigidbody* weightless = w.cube("Weightless", {5, 50, 0});
  weightless->set_use_gravity(false);
  Rigidbody* pinned = w.cube("Pinned", {10, 50, 0});
  pinned->set_freeze_position(false, true, false);
  pinned->set_velocity({1, 7, 0});
  Rigidbody* dragged = w.cube("Dragged", {15, 50, 0});
  dragged->set_use_gravity(false);
  dragged->set_drag(1);
  dragged->set_velocity({0, 0, 10});
  w.step(50);  // one second

  EXPECT_NEAR(falling->velocity().y, -25, 0.01f);
  EXPECT_EQ(weightless->transform().position(), (Vec3{5, 50, 0}));
  EXPECT_NEAR(pinned->transform().position().y, 50, 1e-5f);
  EXPECT_NEAR(pinned->transform().position().x, 11, 1e-3f);
  // Drag is a rate: the speed falls by e over a second.
  EXPECT_NEAR(dragged->velocity().z, 10 / std::exp(1.0f), 0.01f);
}

// Crouching scales the character: its collider follows at once, so it passes
// under a bar, and grows back when the scale does.
TEST(PhysicsMotion, ScaleChangeResizesTheCollider) {
  PhysicsTestWorld w;
  w.floor();
  GameObject* bar = w.object("Bar", {0, 1.3f, 6});
  w.box(bar, {4, 1, 1});
  Rigidbody* player = w.cube("Player", {0, 0.5f, 0});
  player->set_freeze_rotation(true, true, true);
  w.step(5);

  player->transform().set_local_scale({1, 0.45f, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics::raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_NEAR(hit.point.y, 0.5f + 0.225f, 1e-3f);  // shrunk about its centre, at once
  w.step(20);                                      // settles on the floor
  ASSERT_TRUE(physics::raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_NEAR(hit.point.y, 0.45f, 0.02f);

  for (int i = 0; i < 60; ++i) {
    player->set_velocity({0, player->velocity().y, 10});
    w.step();
  }
  EXPECT_EQ(PhysicsTestWorld::log_of(player).count("hit:Bar"), 0);
  EXPECT_GT(player->transform().position().z, 10);

  player->transform().set_local_scale({1, 1, 1});
  w.step(20);
  float z = player->transform().position().z;
  ASSERT_TRUE(physics::raycast({0, 5, z}, {0, -1, 0}, 10, &hit));
  EXPECT_NEAR(hit.point.y, 1, 0.02f);
}

// Walls that spin or rise by their transform: static colliders below a moving
// parent follow it, for ray casts and for contacts.
TEST(PhysicsMotion, MovedStaticCollidersFollowTheirTransforms) {
  PhysicsTestWorld w;
  GameObject* wall = w.object("SpinningWall", {0, 0, 0});
  GameObject* arm = w.object("Arm", {3, 0, 0}, wall);
  w.box(arm);
  ASSERT_TRUE(physics::raycast({3, 5, 0}, {0, -1, 0}, 10, nullptr));

  wall->transform().set_rotation(Quat::angle_axis(90, Vec3::up()));
  EXPECT_FALSE(physics::raycast({3, 5, 0}, {0, -1, 0}, 10, nullptr));
  RaycastHit hit;
  ASSERT_TRUE(physics::raycast({0, 5, -3}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.object, arm);

  // A rising trigger reaches a body that rests in the air.
  GameObject* riser = w.object("Riser", {10, -5, 0});
  w.box(riser, {2, 2, 2}, true);
  w.add<ContactRecorder>(riser);
  Rigidbody* rb = w.cube("Hovering", {10, 0, 0});
  rb->set_use_gravity(false);
  w.step(3);
  EXPECT_EQ(PhysicsTestWorld::log_of(riser).log, Log{});
  riser->transform().set_position({10, -0.5f, 0});
  w.step(1);
  EXPECT_EQ(PhysicsTestWorld::log_of(riser).log, Log{"enter:Hovering"});
}

// A static collider moved a little every step (a glider) is met where it is, not
// where the broadphase loosely keeps it: it enters a body on the step its box
// reaches the body's, exits on the step it clears it, and a ray that passes just
// beside it misses all along while one aimed at it hits its top.
TEST(PhysicsMotion, StaticColliderMovedEveryStepIsMetWhereItIs) {
  PhysicsTestWorld w;
  GameObject* glider = w.object("Glider", {0, 0, -3});
  w.box(glider, {1, 1, 1}, true);
  w.add<ContactRecorder>(glider);
  w.cube("Hovering", {0, 0, 0})->set_use_gravity(false);
  GameObject* block = w.object("Block", {10, 0, -3});
  w.box(block);
  w.step();
  int entered = -1, exited = -1;
  for (int k = 1; k <= 60; ++k) {
    const float z = -3 + 0.1f * float(k);
    glider->transform().set_position({0, 0, z});
    block->transform().set_position({10, 0, z});
    w.step();
    SCOPED_TRACE(::testing::Message() << "step " << k);
    EXPECT_FALSE(physics::raycast({10.7f, 5, z}, {0, -1, 0}, 10, nullptr)) << "beside the block";
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast({10.3f, 5, z}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.object, block);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    const auto& log = PhysicsTestWorld::log_of(glider).log;
    if (entered < 0 && !log.empty()) entered = k;
    if (exited < 0 && !log.empty() && log.back() == "exit:Hovering") exited = k;
  }
  // The boxes' faces meet at step 20 and part after step 40.
  EXPECT_GE(entered, 20);
  EXPECT_LE(entered, 21);
  EXPECT_EQ(exited, 41);
}

TEST(PhysicsMotion, RaycastsReportTheFirstSolidHitAndSkipTriggers) {
  PhysicsTestWorld w;
  GameObject* zone = w.object("Zone", {0, 0, 2});
  w.box(zone, {3, 3, 1}, true);
  GameObject* target = w.object("Target", {0, 0, 5});
  BoxCollider* target_box = w.box(target);
  GameObject* body = w.object("Body", {0, 0, 20});
  w.add<Rigidbody>(body)->set_use_gravity(false);
  GameObject* part = w.object("Part", {0, 0, 22}, body);
  w.box(part);
  w.box(w.object("Other", {0, 0, 18}, body));

  struct Case {
    Vec3 origin, direction;
    float max_distance;
    const GameObject* object;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 2}, 10, target, 4.5f},   // through the trigger, any length of direction
      {{0, 0, 0}, {0, 0, 1}, 4.4f, nullptr, 0},   // short of the target
      {{0, 0, 0}, {0, 0, -1}, 100, nullptr, 0},   // nothing behind
      {{0, 0, 30}, {0, 0, -1}, 100, part, 7.5f},  // a body's child collider is hit as itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object ? c.object->name() : "miss");
    RaycastHit hit;
    bool got = physics::raycast(c.origin, c.direction, c.max_distance, &hit);
    ASSERT_EQ(got, c.object != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.object, c.object);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    Vec3 d = c.direction.normalized();
    EXPECT_NEAR(distance(hit.point, c.origin + d * c.distance), 0, 1e-3f);
    EXPECT_NEAR(dot(hit.normal, d), -1, 1e-3f);
  }
  RaycastHit hit;
  ASSERT_TRUE(physics::raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.collider, target_box);
  // A trigger made solid is hit from then on.
  zone->get_component<BoxCollider>()->set_trigger(false);
  ASSERT_TRUE(physics::raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.object, zone);
}

// Deactivated objects leave the world and come back where they stand, at rest;
// copies get bodies of their own; templates never enter.
TEST(PhysicsMotion, DeactivationCopiesAndTemplates) {
  PhysicsTestWorld w;
  Rigidbody* rb = w.cube("Box", {0, 0, 0});
  rb->set_use_gravity(false);
  rb->set_velocity({0, 0, 5});
  w.step(2);
  rb->game_object().set_active(false);
  EXPECT_FALSE(physics::raycast({0, 5, 0.2f}, {0, -1, 0}, 10, nullptr));
  rb->transform().set_position({0, 0, 3});
  rb->game_object().set_active(true);
  ASSERT_TRUE(physics::raycast({0, 5, 3}, {0, -1, 0}, 10, nullptr));
  EXPECT_EQ(rb->velocity(), Vec3{});
  w.step(2);
  EXPECT_EQ(rb->transform().position(), (Vec3{0, 0, 3}));

  GameObject* tmpl = w.add_template("prefabs/Rock.json", "Rock");
  tmpl->transform().set_position({20, 0, 0});
  w.add<Rigidbody>(tmpl);
  w.add<BoxCollider>(tmpl);
  w.step(1);
  EXPECT_FALSE(physics::raycast({20, 5, 0}, {0, -1, 0}, 10, nullptr));

  engine::World::Placement at_a{{30, 0, 0}, {}}, at_b{{40, 0, 0}, {}};
  GameObject* a = w->instantiate(*tmpl, &at_a, nullptr);
  GameObject* b = w->instantiate(*tmpl, &at_b, nullptr);
  a->get_component<Rigidbody>()->set_use_gravity(false);
  w.step(10);
  EXPECT_TRUE(physics::raycast({30, 5, 0}, {0, -1, 0}, 10, nullptr));
  EXPECT_FLOAT_EQ(a->transform().position().y, 0);
  EXPECT_LT(b->transform().position().y, -0.1f);
  EXPECT_EQ(tmpl->transform().position(), (Vec3{20, 0, 0}));
}

}  // namespace
