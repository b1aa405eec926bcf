// The physics step of a normal level through the engine (components, transform
// sync, write-back, contact hooks) against bare Bullet stepping the same world.
//
// The level: a floor, one dynamic character running at 30 units per second down
// its lane, 18 walls of 10 cubes with a gap in that lane, 60 star triggers on the
// lane (the character runs through them) and 5 pickup triggers beside it. Both
// worlds are stepped in the same loop, alternately, so the ratio is measured in
// one run under the same conditions.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_headers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "platform/physics.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 30;
constexpr float kLane = -0.5f;
constexpr float kLevelEnd = 1700;

struct Box {
  Vec3 centre;
  Vec3 half;
};

struct Level {
  Box floor{{0, -0.5f, 900}, {5, 0.5f, 900}};
  std::vector<std::vector<Box>> walls;  // 18 walls of 10 cubes
  std::vector<Vec3> stars;              // spheres of radius 0.5
  std::vector<Vec3> pickups;            // unit cubes
};

Level make_level() {
  Level l;
  for (int w = 0; w < 18; ++w) {
    float z = 90.0f * (w + 1);
    std::vector<Box> cubes;
    for (int lane = 0; lane < 8; ++lane) {
      float x = -3.5f + lane;
      if (x != kLane) cubes.push_back({{x, 0.5f, z}, {0.5f, 0.5f, 0.5f}});
    }
    for (float x : {1.5f, 2.5f, 3.5f}) cubes.push_back({{x, 1.5f, z}, {0.5f, 0.5f, 0.5f}});
    l.walls.push_back(cubes);
  }
  for (int run = 0; run < 12; ++run)
    for (int i = 0; i < 5; ++i) l.stars.push_back({kLane, 1, 40 + 135.0f * run + 2.0f * i});
  for (int i = 0; i < 5; ++i) l.pickups.push_back({2.5f, 1, 60 + 300.0f * i});
  return l;
}

// --- bare Bullet ----------------------------------------------------------------------

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::unique_ptr<btRigidBody> character;

  // `tuned`: static objects sleep and their bounds are not recomputed every step,
  // as the engine does; otherwise Bullet's defaults.
  BareWorld(const Level& l, bool tuned) {
    world.setGravity(btVector3(0, -25, 0));
    world.setForceUpdateAllAabbs(!tuned);
    auto add_static = [&](btCollisionShape* s, Vec3 at, bool trigger) {
      shapes.emplace_back(s);
      auto* o = new btCollisionObject;
      o->setCollisionShape(s);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      if (tuned) o->forceActivationState(ISLAND_SLEEPING);
      objects.emplace_back(o);
    };
    auto box = [](Vec3 h) { return new btBoxShape(btVector3(h.x, h.y, h.z)); };
    add_static(box(l.floor.half), l.floor.centre, false);
    for (auto& wall : l.walls)
      for (auto& c : wall) add_static(box(c.half), c.centre, false);
    for (Vec3 s : l.stars) add_static(new btSphereShape(0.5f), s, true);
    for (Vec3 p : l.pickups) add_static(box({0.5f, 0.5f, 0.5f}), p, true);

    auto* cs = box({0.5f, 0.5f, 0.5f});
    shapes.emplace_back(cs);
    btVector3 inertia;
    cs->calculateLocalInertia(1, inertia);
    character =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, cs, inertia));
    character->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kLane, 0.5f, 0)));
    character->setAngularFactor(btVector3(0, 0, 0));
    character->setCcdMotionThreshold(0.5f);
    character->setCcdSweptSphereRadius(0.4f);
    character->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(character.get());
  }
  ~BareWorld() {
    world.removeRigidBody(character.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void step() {
    btVector3 v = character->getLinearVelocity();
    character->setLinearVelocity(btVector3(v.x(), v.y(), kSpeed));
    if (character->getWorldTransform().getOrigin().z() > kLevelEnd) {
      btTransform t(btQuaternion::getIdentity(), btVector3(kLane, 0.5f, 0));
      character->setWorldTransform(t);
      character->setInterpolationWorldTransform(t);
    }
    world.stepSimulation(kStep, 0);
  }
};

// --- through the engine -----------------------------------------------------------------

struct EngineWorld {
  engine::World world;
  engine::PhysicsSystem physics;
  Rigidbody* character = nullptr;
  std::vector<GameObject*> level;  // roots of the walls, stars and pickups

  template <class T>
  T* add(GameObject* o) {
    return static_cast<T*>(world.add_component(*o, std::make_unique<T>()));
  }
  GameObject* object(const std::string& name, GameObject* parent, Vec3 at) {
    GameObject* o = world.create_object(name, parent);
    o->transform().set_position(at);
    return o;
  }

  explicit EngineWorld(const Level& l) {
    engine::register_physics_types(engine::types());
    world.add_system(&physics);
    physics::set_gravity({0, -25, 0});
    build(l);
    physics.sync();
  }

  // The walls, stars and pickups of a level (what a level advance builds).
  std::vector<GameObject*> build_level(const Level& l) {
    std::vector<GameObject*> roots;
    engine::ObjectBatch batch(world);
    for (size_t w = 0; w < l.walls.size(); ++w) {
      Vec3 at = l.walls[w][0].centre;
      GameObject* wall = object("Wall" + std::to_string(w), nullptr, {0, 0, at.z});
      roots.push_back(wall);
      for (auto& c : l.walls[w]) {
        GameObject* cube = object("Cube", wall, c.centre);
        cube->set_tag("BarrierCube");
        add<BoxCollider>(cube);
      }
    }
    GameObject* stars = object("Stars", nullptr, {});
    roots.push_back(stars);
    for (Vec3 s : l.stars) {
      GameObject* star = object("Star", stars, s);
      add<SphereCollider>(star)->set_trigger(true);
    }
    for (Vec3 p : l.pickups) {
      GameObject* pickup = object("Magnet", nullptr, p);
      roots.push_back(pickup);
      add<BoxCollider>(pickup)->set_trigger(true);
    }
    batch.commit();
    return roots;
  }

 private:
  void build(const Level& l) {
    level = build_level(l);
    engine::ObjectBatch batch(world);
    GameObject* floor = object("Floor", nullptr, l.floor.centre);
    floor->set_tag("Floor");
    add<BoxCollider>(floor)->set_size(l.floor.half * 2);
    GameObject* player = object("Player", nullptr, {kLane, 0.5f, 0});
    player->set_tag("Player");
    character = add<Rigidbody>(player);
    character->set_freeze_rotation(true, true, true);
    add<BoxCollider>(player);
    batch.commit();
  }

 public:
  void step() {
    Vec3 v = character->velocity();
    character->set_velocity({v.x, v.y, kSpeed});
    Transform& t = character->transform();
    if (t.position().z > kLevelEnd) t.set_position({kLane, 0.5f, 0});
    physics.physics_step(world, kStep);
  }
};

template <class W>
void warm_up(W& w) {
  for (int i = 0; i < 200; ++i) w.step();
}

void BM_BareBulletStep(benchmark::State& state) {
  Level l = make_level();
  BareWorld bare(l, state.range(0) != 0);
  warm_up(bare);
  for (auto _ : state) bare.step();
}
BENCHMARK(BM_BareBulletStep)->ArgName("tuned")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EngineStep(benchmark::State& state) {
  Level l = make_level();
  EngineWorld eng(l);
  warm_up(eng);
  size_t events = 0;
  for (auto _ : state) {
    eng.step();
    events += eng.physics.bullet().events().size();
  }
  // Contact reports per step (floor, stars run through): the hooks are part of the cost.
  state.counters["contacts_per_step"] = double(events) / double(state.iterations());
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond);

// The physics share of a level advance: the old level's colliders leave the
// world and the new level's enter it (destroy, build, the next step's sync).
void BM_LevelRebuild(benchmark::State& state) {
  Level l = make_level();
  EngineWorld eng(l);
  bool with_physics = state.range(0) != 0;
  if (!with_physics) eng.world.remove_system(&eng.physics);
  for (auto _ : state) {
    for (GameObject* o : eng.level) eng.world.destroy(o);
    eng.level = eng.build_level(l);
    if (with_physics) eng.physics.sync();
    state.PauseTiming();
    eng.world.step_frame(0);  // reclaims the destroyed objects
    state.ResumeTiming();
  }
  state.counters["colliders"] = double(eng.physics.bullet().shape_count());
}
// physics:0 is the same without the physics system: the difference is its share.
BENCHMARK(BM_LevelRebuild)->ArgName("physics")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Both in one loop: the counters give each side's mean step and their ratio.
void BM_EngineOverBareStep(benchmark::State& state) {
  Level l = make_level();
  BareWorld bare(l, true);
  EngineWorld eng(l);
  warm_up(bare);
  warm_up(eng);
  using clock = std::chrono::steady_clock;
  clock::duration t_bare{}, t_engine{};
  for (auto _ : state) {
    auto a = clock::now();
    bare.step();
    auto b = clock::now();
    eng.step();
    auto c = clock::now();
    t_bare += b - a;
    t_engine += c - b;
  }
  double n = double(state.iterations());
  double bare_us = std::chrono::duration<double, std::micro>(t_bare).count() / n;
  double engine_us = std::chrono::duration<double, std::micro>(t_engine).count() / n;
  state.counters["bare_us"] = bare_us;
  state.counters["engine_us"] = engine_us;
  state.counters["ratio"] = engine_us / bare_us;
}
BENCHMARK(BM_EngineOverBareStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
