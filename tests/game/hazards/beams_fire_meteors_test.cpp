// Beam heads and their spawner, fire emitters and their pooled projectiles,
// meteor showers.

#include <gtest/gtest.h>

#include <set>

#include "game/hazards/fire_cube.h"
#include "game/hazards/fire_cubes.h"
#include "game/hazards/line_controller.h"
#include "game/hazards/line_spawner.h"
#include "game/hazards/meteor_shower_spawner.h"
#include "game/pickups/super_boot.h"
#include "game/player/player_controller.h"
#include "hazard_world.h"
#include "platform/render.h"

using hazards_test::HazardWorld;
using hazards_test::near;

namespace {

// --- beam head ------------------------------------------------------------------

class Beam : public ::testing::Test {
 protected:
  // The head's trigger is centred on z = 20 and 30 long, so it reaches from z = 5 to 35, while the
  // character waits outside at z = -40. The closing step lets the components start before a test
  // reads them.
  void SetUp() override {
    GameObject* h = w.trigger("Head", {1, 3, 20}, {10, 10, 30});
    line = w.add<LineRenderer>(h);
    head = w.add<LineController>(h);
    who = w.character({0, 0.5f, -40});
    pc = w.add<PlayerController>(&who->game_object());
    pc->set_enabled(false);  // the run loop stays out of it: velocities read as given
    who->set_kinematic(false);
    // 37 differs from both speeds the head writes, 20 in clear sight and 30 when blocked or left,
    // so a test can tell which of them took effect.
    pc->PlayerSpeed = 37;  // a level's own speed
    w.step();
  }
  void enter(Vec3 at = {0, 0.5f, 12}) {
    HazardWorld::teleport(who, at);
    w.step(2);  // entered, then the first step of staying
  }
  bool armed() { return game_test::get<bool>(*head, "_forceAddable"); }
  float countdown() { return game_test::get<float>(*head, "_forceTime"); }

  HazardWorld w;
  LineRenderer* line = nullptr;
  LineController* head = nullptr;
  Rigidbody* who = nullptr;
  PlayerController* pc = nullptr;
};

TEST_F(Beam, InClearSightSlowsToTwentyDrawsTheLineAndPullsOnceTowardTheHead) {
  EXPECT_FLOAT_EQ(line->width, 0.5f);
  EXPECT_FLOAT_EQ(line->end_width, 0.1f);
  // Read before contact, because the last check of this test subtracts the steps of staying from
  // it.
  const float t0 = countdown();
  EXPECT_GE(t0, 1);
  EXPECT_LE(t0, 2);
  enter();
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 20) << "fixed, not relative to the level's 37";
  ASSERT_TRUE(line->visible);
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_TRUE(near(line->points[0], {1, 3, 20}));
  // The line may end on the character's near face instead of its centre: half a unit for a unit
  // cube, which the 0.6 allows.
  EXPECT_TRUE(near(line->points[1], who->transform().position(), 0.6f));
  // d = character - head = (-1, -2.5, -8): every push points back toward the head.
  const Vec3 v = who->velocity();
  EXPECT_GE(v.x, 3 - 0.01f);
  EXPECT_LE(v.x, 10 + 0.01f);
  EXPECT_GE(v.y, 6 - 0.5f);
  EXPECT_LE(v.y, 20 + 0.01f);
  EXPECT_GE(v.z, 450 - 0.01f);
  EXPECT_LE(v.z, 1500 + 0.01f);
  EXPECT_FALSE(armed());

  // A pull of up to 1500 would carry the character 1500 x 0.02 = 30 units in the next step, out of
  // the trigger. Stopped and put back, it can have speed after this step only from a second pull.
  who->set_velocity({});
  HazardWorld::teleport(who, {0, 0.5f, 12});
  w.step();
  EXPECT_TRUE(near(who->velocity(), {}, 0.05f)) << "pulled once until the re-arm";
  // The entry step does not count. One step of staying inside enter() and the one just above take
  // 2 x 0.02 = 0.04 s off.
  EXPECT_NEAR(countdown(), t0 - 2 * PhysicsTestWorld::kStep, 1e-4f) << "counted down in steps of contact";
}

// Level with the head on an axis (d's component exactly 0), the pull on that
// axis goes the negative way, as for a character on the far side.
TEST_F(Beam, APullAlongAnAxisWhereTheCharacterIsLevelWithTheHeadGoesTheNegativeWay) {
  who->set_use_gravity(false);  // so the character stays level with the head in y too
  enter({1, 3, 12});            // d = (0, 0, -8)
  ASSERT_FALSE(armed()) << "pulled";
  const Vec3 v = who->velocity();
  // The same sizes as in the first test with x and y mirrored: a component of 0 takes the branch
  // of a positive one. In z, 12 - 20 = -8 is still negative, so that pull stays positive.
  EXPECT_LE(v.x, -3 + 0.01f);
  EXPECT_GE(v.x, -10 - 0.01f);
  EXPECT_LE(v.y, -6 + 0.01f);
  EXPECT_GE(v.y, -20 - 0.01f);
  EXPECT_GE(v.z, 450 - 0.01f) << "back toward the head, as ever";
}

TEST_F(Beam, RearmsWhenTheCountdownRunsOutAndPullsAgain) {
  enter();
  ASSERT_FALSE(armed());
  std::vector<float> pulls{w.time()};
  for (int i = 0; i < 300; ++i) {  // six seconds of contact
    HazardWorld::teleport(who, {0, 0.5f, 12});
    w.step();
    // The teleport zeroes the velocity before the step, so a speed here is this step's own pull. A
    // pull gives at least 450 in z, which puts 100 well clear of contact noise.
    if (who->velocity().z > 100) pulls.push_back(w.time());
  }
  // With at most 2 seconds between pulls, six seconds hold three more after the one from enter(),
  // hence four.
  ASSERT_GE(pulls.size(), 4u);
  for (size_t i = 1; i < pulls.size(); ++i) {
    EXPECT_GE(pulls[i] - pulls[i - 1], 1 - 0.03f) << "re-armed after 1 to 2 seconds";
    EXPECT_LE(pulls[i] - pulls[i - 1], 2 + 0.03f);
  }
}

TEST_F(Beam, ABlockedSightGivesThirtyAndHidesTheLineButTheCountdownGoesOn) {
  enter();
  ASSERT_TRUE(line->visible);
  // The sight line from (1, 3, 20) to (0, 0.5, 12) crosses z = 16 at (0.5, 1.75). The wall covers
  // x from -1.5 to 2.5 and y from -0.5 to 3.5 there, so it cuts the line while the character stays
  // in the trigger.
  GameObject* wall = w.object("Wall", {0.5f, 1.5f, 16});
  w.box(wall, {4, 4, 1});
  const float before = countdown();
  HazardWorld::teleport(who, {0, 0.5f, 12});
  w.step();
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 30);
  EXPECT_FALSE(line->visible);
  EXPECT_TRUE(line->points.empty());
  EXPECT_NE(countdown(), before);
}

TEST_F(Beam, LeavingSetsThirtyAndHidesTheLineAlsoUnderTheSuperBoot) {
  enter();
  ASSERT_TRUE(line->visible);
  SuperBoot::SuperBootIsActive = true;
  pc->PlayerSpeed = 90;
  // A copy from z = 12. The character moves on to z = 13, still inside the trigger, so a line
  // drawn again under the boot would end elsewhere and fail the comparison.
  const auto points = line->points;
  who->set_velocity({});
  HazardWorld::teleport(who, {0, 0.5f, 13});
  w.step(3);
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 90) << "no slowing under the boot";
  EXPECT_TRUE(line->visible) << "the line stays as it was";
  EXPECT_EQ(line->points, points);
  EXPECT_TRUE(near(who->velocity(), {}, 0.05f)) << "no pull";
  // Out of the trigger: the exit writes 30 over the 90 although the boot is still active, unlike
  // the steps of staying above.
  HazardWorld::teleport(who, {0, 0.5f, -40});
  w.step();
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 30);
  EXPECT_FALSE(line->visible);
}

TEST(BeamSpawner, PlacesOneHeadAtWholeNumbersAcrossTheFloorAtItsOwnZ) {
  HazardWorld w;
  GameObject* tmpl = w.add_template("prefabs/TestHead.json", "TestHead");
  w.add<LineController>(tmpl);
  std::set<int> xs, ys;
  for (int i = 0; i < 60; ++i) {
    // x = 3 and y = 7 lie outside the expected ranges, so a head that kept its spawner's x or y,
    // or was offset from it, would show up in the sets below.
    GameObject* s = w.object("Spawner", {3, 7, 5.0f * i});
    w.add<LineSpawner>(s)->lineHeads = {TemplateRef{"prefabs/TestHead.json"}};
  }
  w.step();
  for (GameObject* s : scene::root_objects()) {
    if (s->name() != "Spawner") continue;
    ASSERT_EQ(s->transform().child_count(), 1);
    const Vec3 p = s->transform().child(0)->position();
    EXPECT_EQ(p.z, s->transform().position().z);
    xs.insert(static_cast<int>(std::lround(p.x)));
    // Rounding alone would hide a fractional position, so the two checks that follow compare the
    // raw value with its rounded one.
    ys.insert(static_cast<int>(std::lround(p.y)));
    EXPECT_NEAR(p.x, std::round(p.x), 1e-4f);
    EXPECT_NEAR(p.y, std::round(p.y), 1e-4f);
  }
  // The sets must match in full, so both ends have to turn up among the 60 heads: with even draws,
  // missing one of the five heights has a chance of about 5 x 0.8^60, under one in 100,000.
  EXPECT_EQ(xs, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(ys, (std::set<int>{0, 1, 2, 3, 4}));
}

// --- fire emitter ------------------------------------------------------------------

class Fire : public ::testing::Test {
 protected:
  void SetUp() override {
    w.floor();
    for (const char* kind : {"Bomb", "Normal"}) {
      GameObject* t = w.add_template(std::string("prefabs/Test") + kind + ".json", kind);
      // The tag is how the tests tell the two kinds apart once they fly: "deathWall" for the bomb
      // template, "BarrierCube" for the normal one.
      t->set_tag(kind == std::string("Bomb") ? "deathWall" : "BarrierCube");
      w.add<Rigidbody>(t);
      w.add<BoxCollider>(t)->set_size({0.5f, 0.5f, 0.5f});
      w.add<fireCubes>(t);
    }
    // The trigger runs from z = 10 to 50 around an emitter at z = 30, so a character can be past
    // the emitter and still in contact.
    GameObject* e = w.trigger("Emitter", {0, 0.5f, 30}, {6, 4, 40});
    emitter = w.add<FireCube>(e);
    emitter->fireBombCube = TemplateRef{"prefabs/TestBomb.json"};
    emitter->fireNormalCube = TemplateRef{"prefabs/TestNormal.json"};
    who = w.character({0, 0.5f, -60});
    w.step();
  }
  // Projectiles in flight.
  int flying() {
    int n = 0;
    // Counts active projectiles among the root objects. Idle ones are in the same list but
    // inactive, and add 0.
    for (GameObject* o : scene::root_objects()) n += o->get_component<fireCubes>() && o->active_self();
    return n;
  }

  HazardWorld w;
  FireCube* emitter = nullptr;
  Rigidbody* who = nullptr;
};

TEST_F(Fire, MakesTenIdleProjectilesOfEachKindAtTheSceneRoot) {
  int bombs = 0, normals = 0;
  for (GameObject* o : scene::root_objects()) {
    if (!o->get_component<fireCubes>()) continue;
    bombs += o->compare_tag("deathWall");
    normals += o->compare_tag("BarrierCube");
    EXPECT_FALSE(o->active_self());
    // Kinematic is also what marks a projectile as free: the empty-pool test below makes the
    // normal ones busy by clearing this flag alone.
    EXPECT_TRUE(o->get_component<Rigidbody>()->is_kinematic());
    EXPECT_TRUE(near(o->transform().position(), {0, 0.5f, 29}));
  }
  EXPECT_EQ(bombs, 10);
  EXPECT_EQ(normals, 10);
  const float t = game_test::get<float>(*emitter, "_fireTime");
  EXPECT_GE(t, 0.1f);
  EXPECT_LE(t, 1.1f);
}

TEST_F(Fire, FiresBothKindsBackAlongTheFloorUntilTheCharacterHasPassed) {
  std::set<std::string> kinds;
  int shots = 0;
  for (int i = 0; i < 400; ++i) {  // eight seconds just before the emitter
    // Held in place at every step, half a unit before the emitter. x = 2.5 is inside the trigger's
    // half width of 3 and to the side of x = 0, where the idle projectiles wait.
    HazardWorld::teleport(who, {2.5f, 0.5f, 29.5f});
    const int before = flying();
    w.step();
    // A shot in the same step as another projectile's return leaves the count level and goes
    // unseen, so this is a lower bound. Eight seconds at no more than 1.1 s a shot give at least
    // 7.
    if (flying() > before) ++shots;
    for (GameObject* o : scene::root_objects())
      if (o->get_component<fireCubes>() && o->active_self()) kinds.insert(o->tag());
  }
  EXPECT_GE(shots, 7) << "a shot every 0.1 to 1.1 seconds";
  EXPECT_EQ(kinds, (std::set<std::string>{"BarrierCube", "deathWall"}));
  // In flight they go back, toward the character's side.
  for (GameObject* o : scene::root_objects())
    if (o->get_component<fireCubes>() && o->active_self()) {
      EXPECT_LT(o->get_component<Rigidbody>()->velocity().z, 0);
    }

  // Passed, still inside the trigger: no more shots.
  for (int i = 0; i < 100; ++i) {
    HazardWorld::teleport(who, {2.5f, 0.5f, 30.5f});
    const int before = flying();
    w.step();
    // The count may fall, as projectiles already in the air still return to the pool, but it must
    // not rise.
    ASSERT_LE(flying(), before) << "fired after the character passed";
  }
}

TEST_F(Fire, ProjectilesReturnToTheirPoolAfterTheirDistanceOrAHit) {
  auto first_flying = [&]() -> GameObject* {
    for (GameObject* o : scene::root_objects())
      if (o->get_component<fireCubes>() && o->active_self()) return o;
    return nullptr;
  };
  // Called directly, so neither contact nor the countdown plays a part and exactly one projectile
  // is in the air.
  ASSERT_TRUE(emitter->Fire());
  GameObject* shot = first_flying();
  ASSERT_NE(shot, nullptr);
  auto* cube = shot->get_component<fireCubes>();
  cube->distance = 6;
  ASSERT_TRUE(w.run_until([&] { return !shot->active_self(); }, 300));
  // The position is read after the return, so the projectile must still lie where its flight
  // ended: below 30 - 6 + 0.5 = 24.5, not back at the idle place at z = 29.
  EXPECT_LT(shot->transform().position().z, 30 - 6 + 0.5f);
  EXPECT_TRUE(shot->get_component<Rigidbody>()->is_kinematic());

  // Into a wall whose deadly part is a child of what it hits.
  GameObject* wall = w.object("Wall", {0, 0.5f, 26});
  w.box(wall, {4, 1, 0.5f});
  // This child has the deadly tag but no collider, and the wall has the collider but no such tag.
  // The hit is reported for the wall, so the projectile has to look through its children.
  GameObject* part = w.object("Part", {3, 5, 26}, wall);
  part->set_tag("BarrierCube");
  ASSERT_TRUE(emitter->Fire());
  shot = first_flying();
  ASSERT_NE(shot, nullptr);
  ASSERT_TRUE(w.run_until([&] { return !shot->active_self(); }, 200));
  // The wall's near face is at z = 26.25 and the projectile is 0.25 from centre to face, so it
  // stops near 26.5. The flight of 6 above ended below 24.5.
  EXPECT_GT(shot->transform().position().z, 26) << "stopped at the wall, not after its distance";
}

TEST_F(Fire, AnEmptyPoolFiresNothingAndTriesAgainNextStep) {
  // Every normal projectile busy: four draws in five find nothing.
  for (GameObject* o : scene::root_objects())
    if (o->compare_tag("BarrierCube") && o->get_component<fireCubes>())
      o->get_component<Rigidbody>()->set_kinematic(false);
  int misses = 0, bombs = 0;
  // One draw in five picks the bombs, so 50 draws give about 40 misses and 10 bombs. The limits of
  // 25 and 3 leave room for chance.
  for (int i = 0; i < 50; ++i) {
    GameObject* c = emitter->GetNotActiveCube();
    misses += c == nullptr;
    bombs += c != nullptr;
    EXPECT_TRUE(!c || c->compare_tag("deathWall")) << "the other pool is not tried";
  }
  EXPECT_GT(misses, 25);
  EXPECT_GT(bombs, 3);

  // In contact with the time run out: each step that draws the empty pool
  // leaves the time below zero, and a step that draws a bomb fires and renews it.
  game_test::set<float>(*emitter, "_fireTime", -1);
  int shots = 0;
  for (int i = 0; i < 40; ++i) {
    HazardWorld::teleport(who, {2.5f, 0.5f, 29.5f});
    const float before = game_test::get<float>(*emitter, "_fireTime");
    const int flying_before = flying();
    w.step();
    const float after = game_test::get<float>(*emitter, "_fireTime");
    if (flying() > flying_before) {
      ++shots;
      // The new time is at least 0.1 s, and the same step may already have taken its 0.02 s off;
      // the last 0.001 is for rounding.
      EXPECT_GE(after, 0.1f - 0.021f);
    } else if (before < 0) {
      EXPECT_LT(after, 0) << "not drawn anew after a miss";
    }
  }
  EXPECT_GT(shots, 0);
}

TEST_F(Fire, TheEmitterTakesItsPoolWithItWhenDestroyed) {
  ASSERT_TRUE(emitter->Fire());
  scene::destroy(&emitter->game_object());
  // The projectiles are root objects, not children of the emitter, so they do not go with it by
  // themselves. One is in flight here and the rest are idle, and both sorts must be gone after
  // this step.
  w.step();
  for (GameObject* o : scene::root_objects()) EXPECT_EQ(o->get_component<fireCubes>(), nullptr) << o->name();
}

// --- meteor shower ----------------------------------------------------------------

TEST(MeteorShower, FiveToNineteenMeteorsAtWholeNumbersAroundTheSpawner) {
  HazardWorld w;
  w.add_template("prefabs/TestMeteor.json", "Meteor");
  std::set<int> counts;
  for (int i = 0; i < 80; ++i) {
    // With the spawner at x = 0.7, meteors placed relative to it in x would land on fractions. In
    // z they do follow it, so dz is taken from the spawner.
    GameObject* s = w.object("Shower", {0.7f, 0, 100.0f * i});
    w.add<MeteorShowerSpawner>(s)->Meteors = {TemplateRef{"prefabs/TestMeteor.json"}};
  }
  GameObject* odd = w.object("Odd", {0, 0, -500});
  auto* cut = w.add<MeteorShowerSpawner>(odd);
  cut->Meteors = {TemplateRef{"prefabs/TestMeteor.json"}};
  cut->xAround = {-1.7f, 2.9f};  // cut to -1 and 2
  w.step();
  for (GameObject* s : scene::root_objects()) {
    if (s->name() != "Shower" && s->name() != "Odd") continue;
    const int n = s->transform().child_count();
    if (s->name() == "Shower") counts.insert(n);
    for (int k = 0; k < n; ++k) {
      const Vec3 p = s->transform().child(k)->position();
      const float dz = p.z - s->transform().position().z;
      EXPECT_NEAR(p.x, std::round(p.x), 1e-4f);
      EXPECT_NEAR(p.y, std::round(p.y), 1e-4f);
      EXPECT_NEAR(dz, std::round(dz), 1e-4f);
      const float e = 1e-4f;
      if (s->name() == "Odd") {
        EXPECT_GE(p.x, -1 - e);
        // The upper end is left out of the draw: 2.9 is cut to 2, and 1 is the largest x that may
        // occur.
        EXPECT_LE(p.x, 1 + e);
      } else {
        EXPECT_GE(p.x, -8 - e);
        EXPECT_LE(p.x, 7 + e);
      }
      EXPECT_GE(p.y, 20 - e);
      EXPECT_LE(p.y, 49 + e);
      EXPECT_GE(dz, -5 - e);
      EXPECT_LE(dz, 4 + e);
    }
  }
  // The set is sorted, so its first and last elements are the smallest and largest counts seen.
  // Both 5 and 19 must really have been drawn by some of the 80 showers.
  EXPECT_EQ(*counts.begin(), 5);
  EXPECT_EQ(*counts.rbegin(), 19);
}

}  // namespace
