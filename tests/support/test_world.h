#pragma once
// TestWorld: a running world in one line, for tests of the engine and the game.
//
//   TestWorld w;                          // types registered, statics at their start values
//   GameObject* o = w.object("Player");
//   auto* pc = w.add<PlayerController>(o);
//   w.step(3);                            // three frames of 1/60 s
//
// The fixture registers the game's and every engine folder's component types, resets
// the game's statics to their program-start values, seeds the random source, makes
// failed checks throw engine::CheckFailure (so GoogleTest reports them), and keeps
// the log quiet. Other fixtures extend it: add_system<T>() owns extra systems
// (physics, input injection) for the world's lifetime; templates built in code are
// served by add_template() unless a test sets its own TemplateSource.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/assert_handler.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

// Registers the engine's, the game's and the examples' types.
void register_all_types(TypeRegistry& registry);

// Templates by path, built in code (see TestWorld::add_template).
class CodeTemplates : public engine::TemplateSource {
 public:
  GameObject* template_root(std::string_view path, std::string& error) override;
  std::map<std::string, GameObject*, std::less<>> roots;
};

class TestWorld {
 public:
  static constexpr float kFrameDt = 1.0f / 60.0f;
  static constexpr uint64_t kSeed = 12345;

  explicit TestWorld(float frame_dt = kFrameDt);
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::World& world() { return *world_; }
  engine::World* operator->() { return world_.get(); }
  const engine::Clock& clock() const { return world_->clock(); }

  float frame_dt() const { return frame_dt_; }
  void set_frame_dt(float dt) { frame_dt_ = dt; }
  // `frames` frames of frame_dt() real seconds each.
  void step(int frames = 1);
  // Whole frames until at least `seconds` of real frame time have passed.
  void step_seconds(float seconds);

  // An active object (a scene root without `parent`).
  GameObject* object(std::string name, GameObject* parent = nullptr) {
    return world_->create_object(std::move(name), parent);
  }
  // Adds a T (registering the type first, so copies can make it).
  template <class T>
  T* add(GameObject* o) {
    engine::types().component<T>();
    return static_cast<T*>(world_->add_component(*o, std::make_unique<T>()));
  }
  // A template root served at `path` (e.g. "prefabs/Test.json"); build its tree with
  // world().create_template_object(name, parent) and add() components to it.
  GameObject* add_template(const std::string& path, std::string root_name);

  // A system owned by the fixture, added to the world; it outlives the world's objects.
  template <class T, class... Args>
  T& add_system(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    world_->add_system(&ref);
    return ref;
  }

 private:
  // Declared first: destroyed after the world.
  std::vector<std::unique_ptr<engine::WorldSystem>> systems_;
  CodeTemplates templates_;
  engine::ScopedThrowingChecks checks_;
  bool log_echo_before_;
  std::unique_ptr<engine::World> world_;
  float frame_dt_;
};
