#pragma once
// PhysicsTestWorld: a TestWorld with the physics system on real Bullet. Every
// frame is exactly one physics step of 0.02 s.
//
//   PhysicsTestWorld w;
//   w.floor();
//   Rigidbody* box = w.cube("Box", {0, 3, 0});
//   w.step(50);

#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/physics.h"
#include "support/test_world.h"

// Writes every contact hook it receives as "<hook>:<other object's name>" (and
// keeps the other side's tag), whether it is enabled or not.
class ContactRecorder : public Component {
  GR_COMPONENT(ContactRecorder)
 public:
  std::vector<std::string> log;
  std::vector<std::string> tags;

  void on_trigger_enter(const Contact& c) override { note("enter", c); }
  void on_trigger_stay(const Contact& c) override { note("stay", c); }
  void on_trigger_exit(const Contact& c) override { note("exit", c); }
  void on_collision_enter(const Contact& c) override { note("hit", c); }

  int count(const std::string& line) const {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
  }

 private:
  void note(const char* what, const Contact& c) {
    log.push_back(std::string(what) + ":" + c.object->name());
    tags.emplace_back(c.tag);
  }
};

class PhysicsTestWorld : public TestWorld {
 public:
  static constexpr float kStep = 0.02f;

  PhysicsTestWorld() : TestWorld(kStep), physics(add_system<engine::PhysicsSystem>()) {}

  engine::PhysicsSystem& physics;

  // An active object at a world position.
  GameObject* object(std::string name, Vec3 position = {}, GameObject* parent = nullptr) {
    GameObject* o = TestWorld::object(std::move(name), parent);
    o->transform().set_position(position);
    return o;
  }
  BoxCollider* box(GameObject* o, Vec3 size = {1, 1, 1}, bool trigger = false) {
    auto* c = add<BoxCollider>(o);
    c->set_size(size);
    c->set_trigger(trigger);
    return c;
  }
  // A dynamic unit cube with a recorder.
  Rigidbody* cube(std::string name, Vec3 position) {
    GameObject* o = object(std::move(name), position);
    auto* rb = add<Rigidbody>(o);
    box(o);
    add<ContactRecorder>(o);
    return rb;
  }
  // A static floor tagged "Floor" whose top is at y = 0.
  GameObject* floor() {
    GameObject* f = object("Floor", {0, -0.5f, 0});
    f->set_tag("Floor");
    box(f, {40, 1, 400});
    return f;
  }
  static ContactRecorder& log_of(const GameObject* o) { return *o->get_component<ContactRecorder>(); }
  static ContactRecorder& log_of(const Component* c) { return log_of(&c->game_object()); }
};
