#pragma once
// The bare-library counterpart of a loaded scene's physics: the same colliders
// (boxes and spheres at the same world poses and sizes, triggers as triggers)
// put straight into a Bullet world, with none of the engine in between. Tuned as
// the engine tunes its own world (static objects asleep, their bounds not
// recomputed each step, Bullet's sphere-box algorithm on), so the ratio measures
// what the engine adds. The moving bodies are stood in for by hand: the dynamic
// character runs at its speed, kinematic bodies follow it (the magnet's sphere),
// or, with `bodies_follow` false, stay where they stand (a hazard level's rocks
// and creatures: piled onto the runner they would meet each other every step).

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/bullet_headers.h"
#include "platform/physics.h"
#include "platform/scene.h"

class BareBulletMirror {
 public:
  // Mirrors every active, enabled collider of `world`'s scene; `character` is the
  // object whose body runs (the others with a body follow it).
  BareBulletMirror(engine::World& world, GameObject* character, float speed, bool bodies_follow = true)
      : speed_(speed), bodies_follow_(bodies_follow) {
    box_sphere_.m_swapped = true;
    dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box_);
    dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere_);
    world_.setGravity(btVector3(0, -25, 0));
    world_.setForceUpdateAllAabbs(false);
    world.for_each_component([&](Component& c) {
      auto* col = dynamic_cast<Collider*>(&c);
      if (!col || !col->is_active_and_enabled()) return;
      add(*col, character);
    });
  }
  ~BareBulletMirror() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
    for (auto& o : followers_) world_.removeCollisionObject(o.get());
    for (auto& o : standing_) world_.removeCollisionObject(o.get());
  }

  void step(float dt) {
    if (runner_) {
      btVector3 v = runner_->getLinearVelocity();
      runner_->setLinearVelocity(btVector3(v.x(), v.y(), speed_));
      btTransform at = runner_->getWorldTransform();
      for (auto& f : followers_) {
        f->setWorldTransform(at);
        world_.updateSingleAabb(f.get());
      }
    }
    world_.stepSimulation(dt, 0);
  }
  // Puts the runner back to `z` (the benchmark keeps it inside the level).
  void reset_runner(Vec3 at) {
    if (!runner_) return;
    btTransform t(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
    runner_->setWorldTransform(t);
    runner_->setInterpolationWorldTransform(t);
  }
  size_t objects() const { return size_t(world_.getNumCollisionObjects()); }

 private:
  void add(Collider& col, GameObject* character) {
    Transform& t = col.transform();
    Vec3 s = t.lossy_scale();
    btCollisionShape* shape = nullptr;
    if (auto* box = dynamic_cast<BoxCollider*>(&col)) {
      Vec3 h = box->size();
      shape = new btBoxShape(
          btVector3(std::fabs(h.x * s.x) / 2, std::fabs(h.y * s.y) / 2, std::fabs(h.z * s.z) / 2));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&col)) {
      float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
      shape = new btSphereShape(sphere->radius() * k);
    } else {
      return;
    }
    shapes_.emplace_back(shape);
    Vec3 c = col.center();
    Vec3 p = t.transform_point(c);
    Quat q = t.rotation();
    btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    const int response = col.is_trigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    Rigidbody* rb = col.attached_rigidbody();
    if (rb && &rb->game_object() == character && !col.is_trigger() && !runner_) {
      btVector3 inertia(0, 0, 0);
      shape->calculateLocalInertia(1, inertia);
      auto body =
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shape, inertia));
      body->setWorldTransform(pose);
      body->setAngularFactor(btVector3(0, 0, 0));
      body->setCcdMotionThreshold(0.5f);
      body->setCcdSweptSphereRadius(0.4f);
      body->setActivationState(DISABLE_DEACTIVATION);
      world_.addRigidBody(body.get());
      runner_ = body.get();
      bodies_.push_back(std::move(body));
      return;
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(pose);
    if (rb) {
      // Moved by hand every step, meeting everything (the magnet's sphere).
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | response);
      world_.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      o->forceActivationState(DISABLE_DEACTIVATION);
      (bodies_follow_ ? followers_ : standing_).push_back(std::move(o));
    } else {
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | response);
      world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      o->forceActivationState(ISLAND_SLEEPING);
      statics_.push_back(std::move(o));
    }
  }

  float speed_;
  bool bodies_follow_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box_, box_sphere_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_, followers_, standing_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* runner_ = nullptr;
};
