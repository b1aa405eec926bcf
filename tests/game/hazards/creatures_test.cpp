// Creatures, path followers, floating rocks and small figures.

#include <gtest/gtest.h>

#include <set>

#include "game/hazards/dino_controller.h"
#include "game/hazards/dino_spawner.h"
#include "game/hazards/dino_walk_animation.h"
#include "game/hazards/follow_script.h"
#include "game/hazards/force_to_player.h"
#include "game/hazards/small_players.h"
#include "game/pickups/super_boot.h"
#include "game/progression/game_controller.h"
#include "hazard_world.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/render.h"

using hazards_test::HazardWorld;
using hazards_test::near;

namespace {

// --- creature -------------------------------------------------------------------

class Dino : public ::testing::Test {
 protected:
  // A creature at home (0, 0.5, 20), kinematic, with a trigger 20 units wide.
  void SetUp() override {
    GameObject* o = w.object("Dino", home);
    body = w.add<Rigidbody>(o);
    // Starting kinematic gives the tests their marker: a dynamic body means a chase has begun, and
    // kinematic again means the creature was put back home.
    body->set_kinematic(true);
    body->set_use_gravity(false);
    w.box(o);
    // The trigger reaches 10 units from home, so it covers z from 10 to 30. The character built at
    // z = -40 is outside, and the tests' (3, 0.5, 14) is inside.
    w.box(o, {20, 4, 20}, true);
    dino = w.add<DinoController>(o);
    // One second is 50 steps, so the 100-frame limits below leave room for a timer to run out.
    dino->reSpawnTime = 1;
    who = w.character({0, 0.5f, -40});
    w.step();
  }
  // The character has no gravity, so its vertical speed stays at what the test gave it until
  // something throws it.
  float thrown() { return who->velocity().y; }

  const Vec3 home{0, 0.5f, 20};
  HazardWorld w;
  Rigidbody* body = nullptr;
  DinoController* dino = nullptr;
  Rigidbody* who = nullptr;
};

TEST_F(Dino, ChasesTheCharacterInsideItsTriggerAndFacesIt) {
  HazardWorld::teleport(who, {3, 0.5f, 14});
  w.step(2);  // entered, then the first step of staying
  EXPECT_FALSE(body->is_kinematic());
  w.step(5);
  const Vec3 p = dino->transform().position();
  EXPECT_GT(p.x, 0.01f) << "toward the character's side";
  EXPECT_LT(p.z, home.z) << "toward the character";
  EXPECT_NEAR(p.y, home.y, 1e-3f) << "no vertical push";
  // Facing the character, then turned a quarter more about its own up axis:
  // its right side points at the character.
  const Vec3 side = dino->transform().rotation() * Vec3{-1, 0, 0};
  const Vec3 to = (who->transform().position() - p).normalized();
  // Both directions are compared in the horizontal plane, and a dot product above 0.99 allows
  // about 8 degrees of error.
  EXPECT_GT(dot(side, Vec3{to.x, 0, to.z}.normalized()), 0.99f);
  EXPECT_FLOAT_EQ(thrown(), 0) << "far away: no throw";
}

TEST_F(Dino, ThrowsOnlyWhenStrictlyCloserThanCloseDist) {
  dino->closeDist = 2;
  // Each axis gets its own speed so that the throw's effect can be told apart: x goes from 1 to 0,
  // y becomes 35 and not 33, and z keeps its 30.
  who->set_velocity({1, -2, 30});
  who->transform().set_position(home + Vec3{0, 0, -2});  // exactly closeDist
  // One step only: at 30 units a second the character covers 0.6 units a step, so a second step
  // would find it 1.4 units away and inside closeDist.
  w.step();
  EXPECT_FLOAT_EQ(thrown(), -2) << "at closeDist: not thrown";
  // The first half may have released or moved the creature. Both distances are measured from home,
  // so it has to be back there and kinematic before the second one.
  HazardWorld::teleport(body, home);
  body->set_kinematic(true);
  who->transform().set_position(home + Vec3{0, 0, -1.98f});
  who->set_velocity({1, -2, 30});
  w.step();
  EXPECT_TRUE(near(who->velocity(), {0, 35, 30}, 1e-3f))
      << "sideways and vertical speed gone, then thrown up";
}

TEST_F(Dino, GoesHomeAfterEachStepsTimerAndAtOnceWhenTheCharacterDies) {
  HazardWorld::teleport(who, {3, 0.5f, 14});
  const float first = w.time() + 2 * PhysicsTestWorld::kStep;  // the first step of staying
  w.step(10);
  // The last step of contact sets the last timer, so the final return is expected one second after
  // this moment and not after the first contact.
  const float last = w.time();
  HazardWorld::teleport(who, {0, 0.5f, -60});
  ASSERT_TRUE(w.run_until([&] { return body->is_kinematic(); }, 100));
  EXPECT_NEAR(w.time() - first, 1, 0.03f) << "the first step's timer";
  EXPECT_TRUE(near(dino->transform().position(), home));
  EXPECT_TRUE(dino->is_invoking("SetDefaultPos")) << "one timer per step of contact";
  // Later timers are still running after the first return. Waiting until none is left also keeps
  // them out of the second chase below.
  ASSERT_TRUE(w.run_until([&] { return !dino->is_invoking("SetDefaultPos"); }, 100));
  EXPECT_NEAR(w.time() - last, 1, 0.03f);

  HazardWorld::teleport(who, {3, 0.5f, 14});
  w.step(5);
  ASSERT_FALSE(body->is_kinematic());
  HazardWorld::teleport(who, {0, 0.5f, -60});
  // The contact began at most five steps (0.1 s) ago, so no one-second timer can be due yet. A
  // return within the next step must come from the death.
  GameController::IsGameOver = true;
  w.step();
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_TRUE(near(dino->transform().position(), home));
  EXPECT_FALSE(dino->is_invoking("SetDefaultPos")) << "every pending return cancelled";
}

TEST_F(Dino, DoesNothingUnderTheSuperBoot) {
  SuperBoot::SuperBootIsActive = true;
  dino->closeDist = 5;
  // Three units from home is inside both the trigger and closeDist = 5, so without the boot the
  // creature would chase and throw here.
  HazardWorld::teleport(who, {0, 0.5f, 17});
  w.step(10);
  EXPECT_TRUE(body->is_kinematic());
  EXPECT_TRUE(near(dino->transform().position(), home));
  EXPECT_FLOAT_EQ(thrown(), 0);
  EXPECT_FALSE(dino->is_invoking("SetDefaultPos"));
}

TEST_F(Dino, WalksWhileItChasesAndStandsIdleOnceBackHome) {
  GameObject& o = dino->game_object();
  auto* animator = w.add<Animator>(&o);
  game_test::set<std::string>(*animator, "controller", "animations/dino.json");
  w.add<DinoWalkAnimation>(&o);
  w.step(3);
  EXPECT_EQ(animator->current_state(), "Idle") << "waiting at home";

  HazardWorld::teleport(who, {3, 0.5f, 14});
  // The limit is an upper bound: entering, the first step of staying and the animator's transition
  // each may take a frame.
  EXPECT_TRUE(w.run_until([&] { return animator->current_state() == "Walk"; }, 10)) << "chasing";
  EXPECT_TRUE(animator->get_bool(animator_param_id("Walk")));

  HazardWorld::teleport(who, {0, 0.5f, -60});
  ASSERT_TRUE(w.run_until([&] { return body->is_kinematic(); }, 100));
  // The animation follows the body's state, so it gets two more steps to leave Walk after the
  // return.
  w.step(2);
  EXPECT_EQ(animator->current_state(), "Idle") << "put back home";
}

TEST(DinoSpawner, PlacesOneCreatureAtTheSpawnerOrAnActiveDescendant) {
  HazardWorld w;
  GameObject* tmpl = w.add_template("prefabs/TestDino.json", "TestDino");
  w.add<DinoController>(tmpl);
  std::set<float> seen;
  // The place is drawn at random, so many spawners are needed to see each one. With equal odds,
  // thirty draws miss one of three places with a chance of about 3 x (2/3)^30, or 2 in 100,000.
  for (int i = 0; i < 30; ++i) {
    GameObject* spawner = w.object("Spawner", {0, 0, 10.0f * i});
    w.object("A", {-2, 0, 10.0f * i}, spawner);
    GameObject* b = w.object("B", {2, 0, 10.0f * i}, spawner);
    b->set_active(false);
    // A is child 0 because it was created first. A1 hangs below it, which makes the test cover
    // grandchildren as well as children.
    w.object("A1", {-3, 0, 10.0f * i}, &spawner->transform().child(0)->game_object());
    auto* s = w.add<DinoSpawner>(spawner);
    s->dinos = {TemplateRef{"prefabs/TestDino.json"}};
  }
  w.step();
  for (GameObject* spawner : scene::root_objects()) {
    if (spawner->name() != "Spawner") continue;
    int dinos = 0;
    // Only direct children are searched, so the count of one also requires the creature to be
    // parented to the spawner itself, even when it stands at A1.
    for (int i = 0; i < spawner->transform().child_count(); ++i) {
      GameObject& c = spawner->transform().child(i)->game_object();
      if (!c.get_component<DinoController>()) continue;
      ++dinos;
      // The x values 0, -2, 2 and -3 differ from place to place, so x alone tells which one was
      // chosen. They are compared exactly, without a tolerance.
      seen.insert(c.transform().position().x);
      EXPECT_NEAR(angle(c.transform().rotation(), Quat::euler(0, -90, 0)), 0, 0.1f);
    }
    EXPECT_EQ(dinos, 1);
  }
  EXPECT_EQ(seen, (std::set<float>{-3, -2, 0})) << "never the inactive B, and each of the others";
}

// --- path follower --------------------------------------------------------------

class Follower : public ::testing::Test {
 protected:
  FollowScript& follower(std::vector<Vec3> points, bool reverse) {
    // The path object stands far from its points, so a follower that took the parent for a target
    // would be seen leaving for z = 100.
    GameObject* path = w.object("Path", {0, 0, 100});
    // The child order is the route order, and the names count from 1 like the numbers that
    // visits() returns.
    for (size_t i = 0; i < points.size(); ++i) w.object("P" + std::to_string(i + 1), points[i], path);
    GameObject* o = w.object("Glider", {0, 0, 0});
    auto* f = w.add<FollowScript>(o);
    f->Path = path->ref();
    f->Reverse = reverse;
    f->followSpeed = 30;
    return *f;
  }
  // The points reached, in order, over `frames` frames.
  std::vector<int> visits(FollowScript& f, const std::vector<Vec3>& points, int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
      w.step();
      // A point counts only when a frame ends on it, within 1e-4. Repeats in a row are dropped, so
      // frames on points 1, 1, 2, 2, 1 give 1, 2, 1.
      for (size_t k = 0; k < points.size(); ++k)
        if (distance(f.transform().position(), points[k]) < 1e-4f &&
            (out.empty() || out.back() != static_cast<int>(k) + 1))
          out.push_back(static_cast<int>(k) + 1);
    }
    return out;
  }
  HazardWorld w;
};

TEST_F(Follower, WithoutReverseLoopsFromTheLastPointStraightBackToTheFirst) {
  // The points form a triangle, so the straight way from the third to the first does not touch the
  // second. On one line, a loop could look like a reversal.
  const std::vector<Vec3> pts{{-3, 0, 0}, {3, 0, 0}, {3, 0, 6}};
  FollowScript& f = follower(pts, false);
  const std::vector<int> v = visits(f, pts, 300);
  // This has to stop the test when there are too few visits, because the next line takes iterators
  // up to element 12.
  ASSERT_GE(v.size(), 12u);
  EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 12),
            (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
  EXPECT_NE(f.transform().position(), (Vec3{0, 0, 100})) << "the path object itself is no target";
}

TEST_F(Follower, WithReverseGoesBackAndForthBetweenTheEnds) {
  // The middle point lies off the line between the ends, so it is recorded on the way back only if
  // the follower really goes there.
  const std::vector<Vec3> pts{{-3, 0, 0}, {0, 0, 3}, {3, 0, 0}};
  FollowScript& f = follower(pts, true);
  const std::vector<int> v = visits(f, pts, 400);
  ASSERT_GE(v.size(), 9u);
  EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 9), (std::vector<int>{1, 2, 3, 2, 1, 2, 3, 2, 1}));
}

TEST_F(Follower, APathOfOnePointIsReachedAndKept) {
  // With a single point both ends of the route are the same, so reversing must still yield a valid
  // target. The second wait shows that the follower neither leaves nor drifts.
  FollowScript& f = follower({{2, 1, 5}}, true);
  w.step(60);
  EXPECT_EQ(f.transform().position(), (Vec3{2, 1, 5}));
  w.step(60);
  EXPECT_EQ(f.transform().position(), (Vec3{2, 1, 5}));
}

// --- floating rock ----------------------------------------------------------------

class Rock : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* burst = w.add_template("prefabs/TestBurst.json", "Burst");
    w.add<ParticleSystem>(burst);
    // The test never hands this source to a rock. It has to exist in the scene before a rock is
    // thrown, since the throw is expected to start it.
    sound = w.add<AudioSource>(w.object("Astroid"));
    sound->set_clip(AudioClipRef{"sounds/astroid.json"});
    who = w.character({0, 0.5f, -40});
  }
  // A rock at `at` (kinematic, no gravity, a trigger of radius 3 placed below it).
  ForceToPlayer& rock(Vec3 at, GameObject* parent = nullptr) {
    GameObject* o = w.object("Rock", at, parent);
    auto* rb = w.add<Rigidbody>(o);
    rb->set_kinematic(true);
    rb->set_use_gravity(false);
    auto* sphere = w.add<SphereCollider>(o);
    sphere->set_radius(3);
    sphere->set_trigger(true);
    auto* f = w.add<ForceToPlayer>(o);
    f->explosionObj = TemplateRef{"prefabs/TestBurst.json"};
    f->reSpawnTime = 2;
    return *f;
  }
  static Rigidbody& body(ForceToPlayer& f) { return *f.get_component<Rigidbody>(); }
  // Counts the particle systems among the rock's direct children, which is where a burst is
  // expected. The comparison adds 1 for each match.
  static int bursts(ForceToPlayer& f) {
    int n = 0;
    for (int i = 0; i < f.transform().child_count(); ++i)
      n += f.transform().child(i)->game_object().get_component<ParticleSystem>() != nullptr;
    return n;
  }
  HazardWorld w;
  AudioSource* sound = nullptr;
  Rigidbody* who = nullptr;
};

TEST_F(Rock, IsThrownOnceAtThePointAheadOfTheCharacterWithOneOfThreeFactors) {
  std::set<float> factors;
  std::set<int> offsets;
  // The factor and the sideways offset are random, each with three values. With equal odds, 24
  // throws miss a value of one set about 2 times in 10,000.
  for (int i = 0; i < 24; ++i) {
    // The trigger centre is local to the rock: (2, 6, 30) + (-2, -6, 0) puts it at (0, 0, 30). The
    // character at (0.5, 0.5, 29) is then about 1.2 units from it, well within the radius of 3.
    ForceToPlayer& f = rock({2, 6, 30});
    w.step();
    EXPECT_TRUE(near(f.get_component<SphereCollider>()->center(), {-2, -6, 0})) << "on the centre line below";
    const Vec3 at{0.5f, 0.5f, 29};
    HazardWorld::teleport(who, at);
    w.step();
    ASSERT_TRUE(game_test::get<bool>(f, "_isAddForce"));
    EXPECT_FALSE(body(f).is_kinematic());
    // aim = (0.5, 0.5, 59) - (2, 6, 30) = (-1.5, -5.5, 29); v = (aim.x + a, aim.y / 2, aim.z).
    const Vec3 vel = body(f).velocity();
    // Only z has neither an offset nor a halving, so it gives the factor directly: 72.5 / 29 =
    // 2.5. Rounding to a tenth then makes the values comparable in a set.
    const float factor = vel.z / 29;
    factors.insert(std::round(factor * 10) / 10);
    EXPECT_NEAR(vel.y, -2.75f * factor, 1e-3f);
    // Dividing by the factor leaves aim.x + a, and adding 1.5 leaves a. With factor 2.5 and vel.x
    // = -1.25 that is -0.5 + 1.5 = 1.
    offsets.insert(static_cast<int>(std::lround(vel.x / factor + 1.5f)));
    EXPECT_TRUE(sound->is_playing());
    EXPECT_EQ(bursts(f), 1);
    // A second entry before the return: ignored.
    HazardWorld::teleport(who, {0, 0.5f, -40});
    w.step();
    HazardWorld::teleport(who, f.transform().position());
    w.step();
    EXPECT_NEAR(body(f).velocity().z, vel.z, 1e-3f) << "thrown once";
    EXPECT_EQ(bursts(f), 1) << "one burst";
    HazardWorld::teleport(who, {0, 0.5f, -40});
    scene::destroy(&f.game_object());
    // A sound still playing from this round would satisfy the next round's check, so it is stopped
    // along with the rock's removal.
    sound->stop();
  }
  EXPECT_EQ(factors, (std::set<float>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(offsets, (std::set<int>{-1, 0, 1}));
}

TEST_F(Rock, ComesHomeArmedAfterReSpawnTimeOrAtOnceAtADeath) {
  GameObject* holder = w.object("Holder", {0, 0, 0});
  GameObject* path = w.object("Path", {0, 0, 0});
  w.object("P1", {-2, 0, 0}, path);
  w.object("P2", {2, 0, 0}, path);
  auto* follower = w.add<FollowScript>(holder);
  follower->Path = path->ref();
  ForceToPlayer& f = rock({0, 6, 30}, holder);
  w.step();
  EXPECT_EQ(game_test::get<Component*>(f, "_followScrp"), follower) << "found on the ancestor";

  HazardWorld::teleport(who, {0, 0.5f, 29});
  w.step();
  const float thrown = w.time();
  // The character leaves at once, so the rock does not find it in the trigger when it comes home
  // armed.
  HazardWorld::teleport(who, {0, 0.5f, -40});
  EXPECT_FALSE(follower->enabled()) << "stops gliding";
  ASSERT_TRUE(w.run_until([&] { return !game_test::get<bool>(f, "_isAddForce"); }, 200));
  EXPECT_NEAR(w.time() - thrown, 2, 0.03f);
  EXPECT_TRUE(body(f).is_kinematic());
  EXPECT_TRUE(follower->enabled());
  EXPECT_EQ(bursts(f), 0) << "the burst is destroyed";

  w.step(3);
  // The holder is gliding again, so the spot is taken from the rock's present position. The
  // trigger centre is 6 units below the rock, which puts the character half a unit above it.
  HazardWorld::teleport(who, f.transform().position() - Vec3{0, 5.5f, 0});
  w.step();
  ASSERT_TRUE(game_test::get<bool>(f, "_isAddForce")) << "armed again";
  HazardWorld::teleport(who, {0, 0.5f, -40});
  w.step(5);
  // Only a few steps of the two-second delay have passed, so the return seen after one more step
  // is due to the death.
  GameController::IsGameOver = true;
  w.step();
  EXPECT_FALSE(game_test::get<bool>(f, "_isAddForce"));
  EXPECT_TRUE(body(f).is_kinematic());
  EXPECT_FALSE(f.is_invoking("SetDefaultPos"));
  // The expected place is read from the rock's own record, because the gliding holder makes a
  // fixed position unreliable.
  EXPECT_TRUE(near(f.transform().position(), game_test::get<Vec3>(f, "_pos")));
}

// --- small figure -------------------------------------------------------------------

TEST(SmallFigure, ADeadlyWallKnocksItsColliderOffAndOtherBodiesDoNot) {
  HazardWorld w;
  // The figure keeps its gravity and needs something to stand on while the hitter approaches.
  w.floor();
  struct Case {
    const char* tag;
    bool knocked;
  };
  for (const Case c : {Case{"deathWall", true}, Case{"BarrierCube", false}, Case{"Untagged", false}}) {
    GameObject* fig = w.object("Figure", {0, 0.3f, 0});
    w.add<Rigidbody>(fig);
    auto* box = w.box(fig, {0.4f, 0.6f, 0.4f});
    w.add<SmallPlayers>(fig);
    Rigidbody* hit = w.cube("Hitter", {0, 0.5f, -3});
    hit->game_object().set_tag(c.tag);
    hit->set_use_gravity(false);
    hit->set_velocity({0, 0, 10});
    // The gap between the faces is 2.3 units, about 12 steps at 10 units a second, so 40 steps
    // include the hit.
    w.step(40);
    EXPECT_EQ(!box->enabled(), c.knocked) << c.tag;
    scene::destroy(fig);
    scene::destroy(&hit->game_object());
    // Both bodies must be gone before the next case builds its own on the same spots.
    w.step();
  }
}

}  // namespace
