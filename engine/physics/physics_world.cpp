#include "engine/physics/physics_world.h"

#include "engine/physics/bullet_headers.h"

namespace engine {

namespace {

// Roles, kept in each broadphase proxy's filter group so the pair filter needs no
// pointer chasing for the common refusals.
constexpr int kStaticSolid = 1 << 0;
constexpr int kStaticTrigger = 1 << 1;
constexpr int kDynamicSolid = 1 << 2;
constexpr int kKinematicSolid = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;
constexpr int kNoSolid = 1 << 5;  // a body whose only shapes are triggers
constexpr int kTriggers = kStaticTrigger | kBodyTrigger;
constexpr int kHasBody = kDynamicSolid | kKinematicSolid | kBodyTrigger;

// Points up to Bullet's breaking threshold count as touching; predictive points
// (continuous collision) further out do not.
constexpr float kTouchDistance = 0.02f;

// userIndex of collision objects: what userPointer points at.
constexpr int kIsBody = 0;
constexpr int kIsShape = 1;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform bt(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }
Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Pose to_pose(const btTransform& t) {
  btQuaternion q = t.getRotation();
  return {to_vec(t.getOrigin()), Quat{q.x(), q.y(), q.z(), q.w()}};
}

float min_half(const ShapeDesc& d) {
  if (d.kind == ShapeKind::Sphere) return d.radius;
  return std::min({d.half_extents.x, d.half_extents.y, d.half_extents.z});
}

void size_box(btBoxShape* box, Vec3 half) {
  btVector3 h = bt(half).absolute();
  h.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
  float m = std::min(CONVEX_DISTANCE_MARGIN, 0.1f * h[h.minAxis()]);
  box->setMargin(m);
  box->setImplicitShapeDimensions(h - btVector3(m, m, m));
}

btCollisionShape* make_shape(const ShapeDesc& d) {
  if (d.kind == ShapeKind::Sphere) return new btSphereShape(std::max(std::fabs(d.radius), 1e-4f));
  auto* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
  size_box(box, d.half_extents);
  return box;
}

void resize(btCollisionShape* s, const ShapeDesc& d) {
  if (d.kind == ShapeKind::Sphere)
    static_cast<btSphereShape*>(s)->setUnscaledRadius(std::max(std::fabs(d.radius), 1e-4f));
  else
    size_box(static_cast<btBoxShape*>(s), d.half_extents);
}

}  // namespace

struct PhysicsShape {
  uint32_t id = 0;
  void* user = nullptr;
  ShapeDesc desc;
  PhysicsBody* body = nullptr;          // nullptr: static
  int child = -1;                       // index in the body's compound
  btCollisionShape* shape = nullptr;    // owned
  btCollisionObject* object = nullptr;  // owned: static shapes and body triggers
  // A static shape that has moved: the loose bounds the broadphase holds for it.
  bool loose = false;
  btVector3 loose_min{0, 0, 0}, loose_max{0, 0, 0};
};

struct PhysicsBody {
  BodyDesc desc;
  void* user = nullptr;
  btRigidBody* rb = nullptr;
  btCompoundShape compound;
  btEmptyShape empty;
  Pose offset{};  // Bullet's body frame relative to the object's frame
  std::vector<PhysicsShape*> solids, triggers;
  btTransform last;  // Bullet pose before the step, to see what moved
  bool rotated = false;
  bool in_world = false;

  int role() const {
    if (solids.empty()) return kNoSolid;
    return desc.kinematic ? kKinematicSolid : kDynamicSolid;
  }
  // Bullet's frame back to the object's frame.
  btTransform object_transform() const { return rb->getWorldTransform() * bt(offset).inverse(); }
};

namespace {

// Bodies never sleep, except a kinematic body with no solid shape (the magnet's
// big sphere is a trigger of its own): it meets nothing, so Bullet need not
// refresh its bounds every step; its pose is set by hand all the same.
int activation_of(const PhysicsBody& b) {
  return b.desc.kinematic && b.solids.empty() ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
}

const void* owner_of(const btCollisionObject* o) {
  if (o->getUserIndex() == kIsBody) return o->getUserPointer();
  return static_cast<const PhysicsShape*>(o->getUserPointer())->body;
}

// Which pairs Bullet should look at: a trigger with anything that has a body
// (kinematic ones included), two solids when one is dynamic, never two shapes
// of the same body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    int r0 = p0->m_collisionFilterGroup, r1 = p1->m_collisionFilterGroup;
    int r = r0 | r1;
    if (r & kNoSolid) return false;
    if (r & kTriggers) {
      if (!((r0 & kHasBody) || (r1 & kHasBody))) return false;
    } else if (!(r & kDynamicSolid)) {
      return false;
    }
    const void* a = owner_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    return !a || a != owner_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

// Bullet's pools for contact manifolds and collision algorithms. Its defaults
// (4096 of each, about 3.5 MB) are for worlds far busier than a level, whose
// touching pairs number in the tens to a few hundred; past the pool Bullet
// allocates from the heap, so a larger moment only costs a little time.
btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  // Bullet leaves its sphere-box algorithm out by default, so a sphere meeting a
  // box (the magnet's big sphere against every wall and cube) would take the
  // general convex path, GJK and EPA, each step.
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
  btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  Bullet() {
    box_sphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
    // Static shapes sleep and are refreshed by hand when they move.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
  bt_->world.setGravity(bt(gravity_));
  pairs_.reserve(64);
  previous_.reserve(64);
  events_.reserve(64);
  moved_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
  while (!bodies_.empty()) remove_body(bodies_.back());
  // Static shapes are owned through their collision objects.
  auto& objs = bt_->world.getCollisionObjectArray();
  while (objs.size() > 0) {
    auto* s = static_cast<PhysicsShape*>(objs[objs.size() - 1]->getUserPointer());
    remove_shape(s);
  }
}

void PhysicsWorld::set_gravity(Vec3 g) {
  gravity_ = g;
  bt_->world.setGravity(bt(g));  // bodies with their own gravity off keep it off
}

// --- static shapes -----------------------------------------------------------

PhysicsShape* PhysicsWorld::add_static(const ShapeDesc& desc) {
  auto* s = new PhysicsShape;
  s->id = next_shape_id_++;
  s->user = desc.user;
  s->desc = desc;
  s->shape = make_shape(desc);
  s->object = new btCollisionObject;
  s->object->setCollisionShape(s->shape);
  s->object->setWorldTransform(bt(desc.local));
  s->object->setUserPointer(s);
  s->object->setUserIndex(kIsShape);
  s->object->setFriction(0.6f);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s->object->setCollisionFlags(flags);
  bt_->world.addCollisionObject(s->object, desc.trigger ? kStaticTrigger : kStaticSolid, -1);
  s->object->forceActivationState(ISLAND_SLEEPING);
  ++shape_count_;
  return s;
}

void PhysicsWorld::set_static_pose(PhysicsShape* s, const Pose& world) {
  s->desc.local = world;
  s->object->setWorldTransform(bt(world));
  s->object->setInterpolationWorldTransform(bt(world));
  update_static_bounds(s, false);
}

// A static shape that moves (a spinner's blade, a glider, a gate) would put its
// exact bounds into the broadphase at every step, and Bullet then searches both
// of its trees for new overlaps. The broadphase gets loose bounds instead, with
// some slack around the exact ones, and is told again only when the shape leaves
// them. Contacts and ray hits come from the shapes themselves, so only a few more
// candidate pairs reach the narrow phase; none of them touches by mistake.
void PhysicsWorld::update_static_bounds(PhysicsShape* s, bool force) {
  btVector3 lo, hi;
  s->shape->getAabb(s->object->getWorldTransform(), lo, hi);
  // Bullet's own margin for contacts about to begin.
  const btVector3 touch(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= touch;
  hi += touch;
  if (!force && s->loose && s->loose_min.x() <= lo.x() && s->loose_min.y() <= lo.y() &&
      s->loose_min.z() <= lo.z() && hi.x() <= s->loose_max.x() && hi.y() <= s->loose_max.y() &&
      hi.z() <= s->loose_max.z()) {
    // Unchanged bounds cost Bullet no search, and keep the shape among its moving
    // proxies (one that rests two steps is moved over to the still ones).
    bt_->broadphase.setAabb(s->object->getBroadphaseHandle(), s->loose_min, s->loose_max, &bt_->dispatcher);
    return;
  }
  // Slack grows with the shape (a long blade's bounds change fastest as it turns),
  // within limits that keep the extra candidate pairs few.
  const btVector3 half = (hi - lo) * 0.5f;
  const float k = std::clamp(0.2f + 0.5f * half[half.maxAxis()], 0.2f, 2.0f);
  const btVector3 slack(k, k, k);
  s->loose = true;
  s->loose_min = lo - slack;
  s->loose_max = hi + slack;
  bt_->broadphase.setAabb(s->object->getBroadphaseHandle(), s->loose_min, s->loose_max, &bt_->dispatcher);
}

void PhysicsWorld::destroy_shape(PhysicsShape* s) {
  forget_pairs_of(s);
  if (s->object) {
    bt_->world.removeCollisionObject(s->object);
    delete s->object;
  }
  delete s->shape;
  delete s;
  --shape_count_;
}

void PhysicsWorld::remove_shape(PhysicsShape* s) {
  PhysicsBody* b = s->body;
  if (!b) {
    destroy_shape(s);
    return;
  }
  auto& list = s->desc.trigger ? b->triggers : b->solids;
  list.erase(std::find(list.begin(), list.end(), s));
  // Bullet lets go of the shape before it is freed.
  if (!s->desc.trigger) reinsert_body(b);
  destroy_shape(s);
}

// --- bodies ------------------------------------------------------------------

PhysicsBody* PhysicsWorld::add_body(const BodyDesc& desc, const Pose& pose) {
  auto* b = new PhysicsBody;
  b->desc = desc;
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b->empty);
  b->rb = new btRigidBody(info);
  b->rb->setUserPointer(b);
  b->rb->setUserIndex(kIsBody);
  b->rb->setFriction(0.6f);
  b->rb->setWorldTransform(bt(pose));
  b->rb->setInterpolationWorldTransform(bt(pose));
  b->compound.setUserIndex(0);
  bodies_.push_back(b);
  reinsert_body(b);
  return b;
}

void PhysicsWorld::remove_body(PhysicsBody* b) {
  if (b->in_world) bt_->world.removeRigidBody(b->rb);
  for (auto* s : b->solids) destroy_shape(s);
  for (auto* s : b->triggers) destroy_shape(s);
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), b));
  moved_.erase(std::remove(moved_.begin(), moved_.end(), b), moved_.end());
  delete b->rb;
  delete b;
}

PhysicsShape* PhysicsWorld::add_body_shape(PhysicsBody* b, const ShapeDesc& desc) {
  auto* s = new PhysicsShape;
  s->id = next_shape_id_++;
  s->user = desc.user;
  s->desc = desc;
  s->body = b;
  s->shape = make_shape(desc);
  ++shape_count_;
  if (desc.trigger) {
    s->object = new btCollisionObject;
    s->object->setCollisionShape(s->shape);
    s->object->setUserPointer(s);
    s->object->setUserIndex(kIsShape);
    s->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btTransform t = b->object_transform() * bt(desc.local);
    s->object->setWorldTransform(t);
    s->object->setInterpolationWorldTransform(t);
    bt_->world.addCollisionObject(s->object, kBodyTrigger, -1);
    s->object->forceActivationState(DISABLE_DEACTIVATION);
    b->triggers.push_back(s);
  } else {
    b->solids.push_back(s);
    reinsert_body(b);
  }
  return s;
}

void PhysicsWorld::resize_shape(PhysicsShape* s, const ShapeDesc& desc) {
  bool same_size =
      desc.kind == s->desc.kind && desc.half_extents == s->desc.half_extents && desc.radius == s->desc.radius;
  bool same_place =
      desc.local.position == s->desc.local.position && desc.local.rotation == s->desc.local.rotation;
  if (same_size && same_place) return;
  void* user = s->user;
  bool trigger = s->desc.trigger;
  s->desc = desc;
  s->desc.user = user;
  s->desc.trigger = trigger;
  if (!same_size) resize(s->shape, desc);
  PhysicsBody* b = s->body;
  // Contact points cached in the shape's own frame no longer describe it: drop
  // them (the pairs stay; the next step finds the contacts afresh).
  // A static shape that only moved is a rigid move, which they follow.
  if (!same_size || b) {
    btCollisionObject* holder = s->object ? s->object : b->rb;
    bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(holder->getBroadphaseHandle(),
                                                                   &bt_->dispatcher);
  }
  if (!b) {
    s->object->setWorldTransform(bt(desc.local));
    s->object->setInterpolationWorldTransform(bt(desc.local));
    // A new size starts the loose bounds afresh around it.
    update_static_bounds(s, !same_size);
    return;
  }
  if (trigger) {
    btTransform t = b->object_transform() * bt(desc.local);
    s->object->setWorldTransform(t);
    s->object->setInterpolationWorldTransform(t);
    bt_->world.updateSingleAabb(s->object);
    return;
  }
  if (b->solids.size() == 1) {
    if (!same_place) {
      // The body's frame sits on its one shape: keep the object where it is.
      btTransform object = b->object_transform();
      b->offset = desc.local;
      btTransform t = object * bt(desc.local);
      b->rb->setWorldTransform(t);
      b->rb->setInterpolationWorldTransform(t);
    }
  } else if (s->child >= 0) {
    b->compound.updateChildTransform(s->child, bt(desc.local), true);
  }
  // Mass properties and the continuous-collision radius follow the size.
  if (!same_size) set_body_desc(b, b->desc);
  bt_->world.updateSingleAabb(b->rb);
}

// Rebuilds the body's Bullet shape after its solid set changed and puts it back
// into the world with its role (pairs are filtered when they are created).
void PhysicsWorld::reinsert_body(PhysicsBody* b) {
  btTransform object = b->object_transform();
  if (b->in_world) bt_->world.removeRigidBody(b->rb);
  b->in_world = false;
  while (b->compound.getNumChildShapes() > 0)
    b->compound.removeChildShapeByIndex(b->compound.getNumChildShapes() - 1);
  for (auto* s : b->solids) s->child = -1;
  if (b->solids.empty()) {
    b->offset = {};
    b->rb->setCollisionShape(&b->empty);
  } else if (b->solids.size() == 1) {
    b->offset = b->solids[0]->desc.local;
    b->rb->setCollisionShape(b->solids[0]->shape);
  } else {
    b->offset = {};
    for (size_t i = 0; i < b->solids.size(); ++i) {
      b->solids[i]->child = static_cast<int>(i);
      b->compound.addChildShape(bt(b->solids[i]->desc.local), b->solids[i]->shape);
    }
    b->rb->setCollisionShape(&b->compound);
  }
  btTransform t = object * bt(b->offset);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  b->last = t;
  set_body_desc(b, b->desc);
  bt_->world.addRigidBody(b->rb, b->role(), -1);
  b->rb->forceActivationState(activation_of(*b));
  b->in_world = true;
}

void PhysicsWorld::set_body_desc(PhysicsBody* b, const BodyDesc& desc) {
  bool role_changed = b->in_world && desc.kinematic != b->desc.kinematic;
  b->desc = desc;
  btRigidBody* rb = b->rb;
  float mass = std::max(desc.mass, 1e-4f);
  int flags = rb->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (desc.kinematic) {
    rb->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(0, 0, 0);
    if (b->solids.empty())
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    else
      rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    rb->setMassProps(mass, inertia);
  }
  // setMassProps marks a zero-mass body static; a kinematic body is not.
  rb->setCollisionFlags(flags);
  rb->updateInertiaTensor();
  auto factor = [](const bool f[3]) {
    return btVector3(f[0] ? 0.f : 1.f, f[1] ? 0.f : 1.f, f[2] ? 0.f : 1.f);
  };
  rb->setLinearFactor(factor(desc.freeze_position));
  rb->setAngularFactor(factor(desc.freeze_rotation));
  // Drag as an exponential rate: v(t) = v0 * exp(-drag * t), any drag >= 0.
  rb->setDamping(1 - std::exp(-std::max(desc.drag, 0.f)), 1 - std::exp(-std::max(desc.angular_drag, 0.f)));
  if (desc.use_gravity) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(bt(gravity_));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  if (desc.continuous && b->solids.size() == 1 && !desc.kinematic) {
    float r = min_half(b->solids[0]->desc);
    rb->setCcdMotionThreshold(r);
    rb->setCcdSweptSphereRadius(0.8f * r);
  } else {
    rb->setCcdMotionThreshold(0);
    rb->setCcdSweptSphereRadius(0);
  }
  if (role_changed) {
    // Both ways the body starts at rest; the new role needs new pairs.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    bt_->world.removeRigidBody(rb);
    bt_->world.addRigidBody(rb, b->role(), -1);
    rb->forceActivationState(activation_of(*b));
    btTransform t = rb->getWorldTransform();
    rb->setInterpolationWorldTransform(t);
    b->last = t;
  }
}

const BodyDesc& PhysicsWorld::body_desc(const PhysicsBody* b) const { return b->desc; }

void PhysicsWorld::update_proxies(PhysicsBody* b) {
  if (b->triggers.empty()) return;
  btTransform object = b->object_transform();
  for (auto* s : b->triggers) {
    btTransform t = object * bt(s->desc.local);
    s->object->setWorldTransform(t);
    s->object->setInterpolationWorldTransform(t);
  }
}

void PhysicsWorld::set_body_pose(PhysicsBody* b, const Pose& pose) {
  btTransform t = bt(pose) * bt(b->offset);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  b->last = t;
  if (!b->solids.empty()) bt_->world.updateSingleAabb(b->rb);  // nothing meets a body without one
  update_proxies(b);
  for (auto* s : b->triggers) bt_->world.updateSingleAabb(s->object);
}

Pose PhysicsWorld::body_pose(const PhysicsBody* b) const { return to_pose(b->object_transform()); }

void PhysicsWorld::set_body_user(PhysicsBody* b, void* user) { b->user = user; }
void* PhysicsWorld::body_user(const PhysicsBody* b) const { return b->user; }

Vec3 PhysicsWorld::velocity(const PhysicsBody* b) const { return to_vec(b->rb->getLinearVelocity()); }

void PhysicsWorld::set_velocity(PhysicsBody* b, Vec3 v) {
  if (b->desc.kinematic) return;
  b->rb->setLinearVelocity(bt(v) * b->rb->getLinearFactor());
}

Vec3 PhysicsWorld::angular_velocity(const PhysicsBody* b) const {
  return to_vec(b->rb->getAngularVelocity());
}

void PhysicsWorld::set_angular_velocity(PhysicsBody* b, Vec3 w) {
  if (b->desc.kinematic) return;
  b->rb->setAngularVelocity(bt(w) * b->rb->getAngularFactor());
}

void PhysicsWorld::add_force(PhysicsBody* b, Vec3 f) {
  if (!b->desc.kinematic) b->rb->applyCentralForce(bt(f));
}

void PhysicsWorld::add_impulse(PhysicsBody* b, Vec3 j) {
  if (!b->desc.kinematic) b->rb->applyCentralImpulse(bt(j));
}

// --- stepping and contacts -------------------------------------------------------

void PhysicsWorld::step(float dt) {
  for (auto* b : bodies_) b->last = b->rb->getWorldTransform();
  bt_->world.stepSimulation(dt, 0);
  moved_.clear();
  for (auto* b : bodies_) {
    if (b->desc.kinematic) continue;
    const btTransform& t = b->rb->getWorldTransform();
    b->rotated = !(t.getBasis() == b->last.getBasis());
    if (!b->rotated && t.getOrigin() == b->last.getOrigin()) continue;
    moved_.push_back(b);
    update_proxies(b);
  }
  collect_pairs();
  add_swept_pairs();

  // Both lists are sorted by key: walk them together.
  events_.clear();
  size_t i = 0, j = 0;
  auto trigger = [](const Pair& p) { return p.a->desc.trigger || p.b->desc.trigger; };
  while (i < pairs_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < pairs_.size() && pairs_[i].key < previous_[j].key)) {
      const Pair& p = pairs_[i++];
      events_.push_back({trigger(p) ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter,
                         p.a->user, p.b->user});
    } else if (i == pairs_.size() || previous_[j].key < pairs_[i].key) {
      const Pair& p = previous_[j++];
      if (trigger(p)) events_.push_back({ContactEvent::Kind::TriggerExit, p.a->user, p.b->user});
    } else {
      const Pair& p = pairs_[i++];
      ++j;
      if (trigger(p)) events_.push_back({ContactEvent::Kind::TriggerStay, p.a->user, p.b->user});
    }
  }
  std::swap(pairs_, previous_);
}

const std::vector<PhysicsBody*>& PhysicsWorld::moved_bodies() const { return moved_; }
bool PhysicsWorld::rotated(const PhysicsBody* b) const { return b->rotated; }

void PhysicsWorld::add_pair(PhysicsShape* a, PhysicsShape* b) {
  if (!a || !b || a == b) return;
  if (a->id > b->id) std::swap(a, b);
  pairs_.push_back({(uint64_t(a->id) << 32) | b->id, a, b});
}

namespace {

PhysicsShape* shape_of(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kIsShape) return static_cast<PhysicsShape*>(o->getUserPointer());
  auto* b = static_cast<PhysicsBody*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->solids.size() == 1) return b->solids[0];
  if (index < 0 || index >= static_cast<int>(b->solids.size())) return nullptr;
  return b->solids[index];
}

bool is_compound(const btCollisionObject* o) {
  return o->getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
}

}  // namespace

void PhysicsWorld::collect_pairs() {
  pairs_.clear();
  btDispatcher* d = &bt_->dispatcher;
  int n = d->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    const btPersistentManifold* man = d->getManifoldByIndexInternal(m);
    int points = man->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    bool per_point = is_compound(o0) || is_compound(o1);
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = man->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      add_pair(shape_of(o0, pt.m_index0), shape_of(o1, pt.m_index1));
      if (!per_point) break;
    }
  }
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(
      std::unique(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
      pairs_.end());
}

namespace {

uint64_t pair_key(const PhysicsShape* a, const PhysicsShape* b) {
  if (a->id > b->id) std::swap(a, b);
  return (uint64_t(a->id) << 32) | b->id;
}

struct KeyLess {
  template <class P>
  bool operator()(const P& p, uint64_t k) const {
    return p.key < k;
  }
};

// Every trigger that a swept shape meets on its way, other than those of its own
// body and those it touches now or touched before the step: those pairs are known
// already, so their casts (a convex cast each) are skipped.
template <class Pair>
struct SweptTriggers : btCollisionWorld::ConvexResultCallback {
  const void* own_body = nullptr;
  const PhysicsShape* solid = nullptr;
  const Pair* met_begin = nullptr;
  const Pair* met_end = nullptr;
  const std::vector<Pair>* previous = nullptr;
  std::vector<PhysicsShape*>* hits = nullptr;
  bool known(uint64_t key) const {
    const Pair* m = std::lower_bound(met_begin, met_end, key, KeyLess{});
    if (m != met_end && m->key == key) return true;
    auto p = std::lower_bound(previous->begin(), previous->end(), key, KeyLess{});
    return p != previous->end() && p->key == key;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((proxy->m_collisionFilterGroup & kTriggers) == 0) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (owner_of(o) == own_body) return false;
    return !known(pair_key(static_cast<const PhysicsShape*>(o->getUserPointer()), solid));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits->push_back(static_cast<PhysicsShape*>(r.m_hitCollisionObject->getUserPointer()));
    return m_closestHitFraction;  // keep going: every trigger on the way counts
  }
};

}  // namespace

// Triggers are met where a step ends, so a body that moves further in one step
// than it is thick can pass a small trigger between two steps (a star at the
// super boot's speed). Such a body's one solid shape is swept along the step's
// path, and a trigger it met on the way but touches neither now nor before the
// step counts as touched in this step: it is entered now and left in the next.
// A body that moves less than its thinnest width covers its path with its two
// places, so slower steps find exactly what they found before.
void PhysicsWorld::add_swept_pairs() {
  const size_t met = pairs_.size();
  for (PhysicsBody* b : moved_) {
    if (b->solids.size() != 1) continue;  // compounds do not sweep
    PhysicsShape* solid = b->solids[0];
    const btTransform& to = b->rb->getWorldTransform();
    const float thinnest = 2 * min_half(solid->desc);
    if ((to.getOrigin() - b->last.getOrigin()).length() <= thinnest) continue;
    swept_.clear();
    SweptTriggers<Pair> sweep;
    sweep.own_body = b;
    sweep.solid = solid;
    sweep.met_begin = pairs_.data();
    sweep.met_end = pairs_.data() + met;
    sweep.previous = &previous_;
    sweep.hits = &swept_;
    bt_->world.convexSweepTest(static_cast<btConvexShape*>(solid->shape), b->last, to, sweep);
    for (PhysicsShape* t : swept_) {
      PhysicsShape *lo = t, *hi = solid;
      if (lo->id > hi->id) std::swap(lo, hi);
      pairs_.push_back({pair_key(lo, hi), lo, hi});
    }
  }
  if (pairs_.size() == met) return;
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(
      std::unique(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
      pairs_.end());
}

void PhysicsWorld::forget_pairs_of(const PhysicsShape* s) {
  auto gone = [s](const Pair& p) { return p.a == s || p.b == s; };
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
}

// --- ray casts -------------------------------------------------------------------

namespace {

struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int child = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (proxy->m_collisionFilterGroup & (kTriggers | kNoSolid)) == 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, world_normal);
  }
};

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RayHitInfo* hit) const {
  Vec3 dir = direction.normalized();
  if (dir == Vec3{} || !(max_distance > 0)) return false;
  max_distance = std::min(max_distance, 1e6f);
  btVector3 from = bt(origin), to = bt(origin + dir * max_distance);
  SolidRay ray(from, to);
  bt_->world.rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  PhysicsShape* s = shape_of(ray.m_collisionObject, ray.child);
  if (!s) return false;
  if (hit) {
    hit->user = s->user;
    hit->point = to_vec(ray.m_hitPointWorld);
    hit->normal = to_vec(ray.m_hitNormalWorld.normalized());
    hit->distance = ray.m_closestHitFraction * max_distance;
  }
  return true;
}

}  // namespace engine
