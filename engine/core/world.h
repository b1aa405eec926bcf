#pragma once
// The running world: the object and component tables, the frame loop, timers,
// routines, copies and scene changes.
//
// How other engine folders use it
// -------------------------------
// * Finding the world. There is one current world per process at a time:
//   World::current() (nullptr before one exists). A World makes itself current when
//   constructed and stops being current when destroyed; make_current() switches.
//   Every platform call (scene::find, ObjectRef::get, game_time::*, ...) works on
//   the current world. A test creates its own world (see tests/support/test_world.h).
// * Plugging into the frame: derive from engine::WorldSystem (world_system.h) and
//   add_system() it; the world calls its phases in registration order. A system
//   finds another with world.system<T>().
// * Registering types: each engine folder offers `register_<folder>_types(TypeRegistry&)`
//   and calls registry.component<Rigidbody>() etc. there; the app and the test fixture
//   call them with engine::types() (type_registry.h), the process-wide registry.
// * Creating objects: create_object() / add_component() (by type name through the
//   registry, or an instance made by the caller). Outside a batch, awake and on_enable
//   run at once. A scene loader or a copy builds inside a batch (begin_batch /
//   commit_batch, or the ObjectBatch guard): nothing gets a hook until the commit,
//   which runs every awake first, then every on_enable; abort_batch removes all of it
//   without a single hook, so a half-built scene never runs.
// * Templates: engine/assets implements TemplateSource and set_template_source()s it;
//   it builds each template's tree once with create_template_object(), which lives in
//   the world's tables (handles into it work) but outside the scene: no hooks, not in
//   roots() or searches, never touched by scene changes.
// * Iterating: roots() lists scene roots in hierarchy order (kept-alive ones last);
//   for_each_object() / for_each_component() visit live scene objects and components
//   (not templates, not destroyed ones) and are safe against creation during the visit.
// * Private fields of GameObject / Transform / Component are reached only through
//   engine::EngineAccess (engine_access.h).
// * Errors: programming errors go to platform_check_failed(), whose handler is set with
//   engine::set_assert_handler() (assert_handler.h); tests install one that throws.
//
// All calls are main-thread. Pointers to objects and components stay valid until the
// end of the frame in which they were destroyed (the reclaim step after late_frame).
// Creation, destruction, activity and batches may be used in any phase and in any
// hook; scene changes between frames or from a system's end_frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/drawn_motion.h"
#include "engine/core/world_system.h"
#include "platform/component.h"
#include "platform/scene.h"

namespace engine {

// Where TemplateRef::root() gets a template's tree. Implemented by engine/assets.
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  // The root of the template at `path` ("prefabs/Star.json"), built once with
  // World::create_template_object and owned by the world. nullptr when the file is
  // missing or broken; `error` then says why (file and place).
  virtual GameObject* template_root(std::string_view path, std::string& error) = 0;
};

// Game-time clock of one world.
struct Clock {
  static constexpr float kFixedStep = 0.02f;           // seconds of game time per physics step
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;  // real seconds a frame may count
  static constexpr int kMaxStepsPerFrame = 8;

  float delta_time = 0;           // game seconds of the frame (the step inside physics)
  float unscaled_delta_time = 0;  // real seconds of the frame, capped
  float time_scale = 1;
  double time = 0;         // game seconds since the world started
  double fixed_time = 0;   // game seconds simulated by physics steps
  double accumulator = 0;  // game seconds not yet simulated
  int frame_count = 0;     // frames begun
  int steps_last_frame = 0;
  int target_frame_rate = 60;
  bool in_physics_step = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* current();
  void make_current();

  // ---- Systems -------------------------------------------------------------
  // Not owned; must outlive their registration. Added during a frame, a system
  // joins from the next phase on.
  void add_system(WorldSystem* system);
  void remove_system(WorldSystem* system);
  // Looked up by type once, then remembered until the systems change: components
  // ask for their system in every awake and on_enable, hundreds of times per level.
  template <class T>
  T* system() const {
    const void* key = &kSystemKey<T>;
    for (const auto& [k, found] : system_cache_)
      if (k == key) return static_cast<T*>(found);
    T* found = nullptr;
    for (WorldSystem* s : systems_)
      if ((found = dynamic_cast<T*>(s))) break;
    system_cache_.emplace_back(key, found);
    return found;
  }
  // Whether step_frame calls the systems' render phase (off for headless runs).
  void set_renders(bool renders) { renders_ = renders; }
  bool renders() const { return renders_; }

  void set_template_source(TemplateSource* source) { template_source_ = source; }
  TemplateSource* template_source() const { return template_source_; }

  // ---- The frame loop --------------------------------------------------------
  // Runs one frame with `real_dt` real seconds since the last one (the headless
  // runner passes its fixed --dt). Not re-entrant: calling it from a hook is a
  // checked error.
  void step_frame(float real_dt);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  // Where the steps' moving objects are drawn in this frame (see drawn_motion.h).
  DrawnMotion& drawn_motion() { return drawn_; }
  const DrawnMotion& drawn_motion() const { return drawn_; }
  // A suspended world's frames run only the systems' begin_frame and render
  // phases (and take the frame's real time into unscaled_delta_time): no hooks,
  // physics, timers or routines, and game time and the frame count stand still.
  // The ad network suspends it while an advert is in front, as a phone pauses
  // an app behind a full-screen advert. Set in any phase; takes effect from the
  // next phase after begin_frame.
  void set_suspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }
  bool in_frame() const { return in_frame_; }

  // ---- Objects and components ------------------------------------------------
  // A new active object named `name` under `parent` (nullptr: a scene root).
  GameObject* create_object(std::string name, GameObject* parent = nullptr);
  // Adds a registered type by name (checked: the type must be registered), or an
  // instance made by the caller. Awake and on_enable follow at once outside a batch,
  // at the commit inside one, never on templates.
  Component* add_component(GameObject& object, std::string_view type_name);
  Component* add_component(GameObject& object, std::unique_ptr<Component> component);

  // Destroys at once (hooks: on_disable where it was active and enabled, then
  // on_destroy); memory goes at the end of the frame.
  void destroy(GameObject* object);
  void destroy(Component* component);
  void destroy_after(GameObject* object, float seconds);  // game seconds
  void keep_alive(GameObject* object);                    // its root survives scene changes
  bool kept_alive(const GameObject& object) const;

  // ---- Batches ---------------------------------------------------------------
  // Objects and components created between begin_batch and commit_batch get their
  // awake at the commit (all of them, in creation order), then on_enable; start
  // follows in the next start phase. Batches nest (the innermost one collects).
  void begin_batch();
  void commit_batch();
  // Removes everything created since the matching begin_batch, without hooks.
  void abort_batch();
  bool in_batch() const { return !batches_.empty(); }

  // ---- Templates ---------------------------------------------------------------
  // An object outside the scene (see TemplateSource). Children of a template object
  // are template objects too. Components added to them never get hooks.
  GameObject* create_template_object(std::string name, GameObject* parent = nullptr);
  // Removes a template tree at once (a loader that failed half-way).
  void destroy_template(GameObject* root);
  static bool is_template(const GameObject& object);
  // The template's root through the template source; nullptr with `error` set.
  GameObject* template_root(std::string_view path, std::string& error);

  // ---- Copies ----------------------------------------------------------------------
  // Copies `original` (a template or a live object) with its subtree and components,
  // as one batch. Fields go through reflect(); references into the copied tree are
  // remapped to the copy, others kept. Named original + "(Clone)". With
  // `world_placement` the copy is put at that world position and rotation; otherwise
  // it keeps the original's local values. The copy goes under `parent` (nullptr: a
  // scene root).
  struct Placement {
    Vec3 position;
    Quat rotation;
  };
  GameObject* instantiate(const GameObject& original, const Placement* world_placement, GameObject* parent);

  // ---- Scenes ------------------------------------------------------------------------
  // Called by the scene loader. begin_scene_change tells the systems (scene_unloading),
  // destroys every root that is not kept alive and names the new scene; the loader
  // then builds it in a batch and calls end_scene_change (scene_loaded).
  void begin_scene_change(std::string scene_name);
  void end_scene_change();
  const std::string& scene_name() const { return scene_name_; }
  void set_scene_name(std::string name) { scene_name_ = std::move(name); }

  // ---- Searches and iteration (live scene objects only) -------------------------------
  // Scene roots in hierarchy order: the current scene's, then the kept-alive ones.
  std::vector<GameObject*> roots() const;
  // Every live scene object in hierarchy order.
  std::vector<GameObject*> objects_in_hierarchy_order() const;
  // A name: the first object of that name in hierarchy order. A path ("/A/B"): from the
  // roots by names, trying every sibling of a name in order until the rest matches.
  GameObject* find(std::string_view name_or_path, bool include_inactive) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag, bool include_inactive) const;
  // The first of them, without walking the rest of the scene.
  GameObject* find_with_tag(std::string_view tag, bool include_inactive) const;
  Component* find_first_component(std::string_view type_name) const;

  // Visits every live scene object / component in creation order. Objects or
  // components created during the visit are not visited; destroyed ones are skipped.
  void for_each_object(const std::function<void(GameObject&)>& fn) const;
  void for_each_component(const std::function<void(Component&)>& fn) const;
  size_t live_object_count() const;
  size_t live_component_count() const;

  // ---- Handles ------------------------------------------------------------------------
  GameObject* resolve(ObjectRef ref) const;
  Component* resolve(ComponentHandle handle) const;

  // ---- Timers and routines (what Component::invoke etc. call) ---------------------------
  void invoke(Component& component, std::string_view method, float seconds);
  void cancel_invoke(Component& component, std::string_view method);
  void cancel_all_invokes(Component& component);
  bool is_invoking(const Component& component, std::string_view method) const;
  void start_routine(Component& component, Routine routine);
  void stop_all_routines(Component& component);
  size_t pending_timer_count() const;
  size_t running_routine_count() const;

  // ---- Activity (what GameObject::set_active etc. call) ------------------------------
  void set_active(GameObject& object, bool active);
  void set_enabled(Component& component, bool enabled);
  void set_parent(Transform& child, Transform* parent, bool keep_world);

 private:
  void run_start_hooks();
  void run_physics_steps();
  template <class Fn>
  void for_each_system(Fn&& fn);
  void run_due_timers();
  void resume_routines();
  void reclaim();
  void update_activity(GameObject& object);

 public:
  struct Impl;  // engine/core only (world_impl.h)

 private:
  friend class EngineAccess;
  friend struct WorldInternals;
  std::unique_ptr<Impl> impl_;
  std::vector<WorldSystem*> systems_;
  std::vector<WorldSystem*> phase_systems_;  // for_each_system's copy, its room kept
  template <class T>
  static constexpr char kSystemKey = 0;  // its address names the type T in system_cache_
  mutable std::vector<std::pair<const void*, void*>> system_cache_;  // type key, T* (or nullptr)
  std::vector<int> batches_;  // open batches, as marks into the batch log
  TemplateSource* template_source_ = nullptr;
  Clock clock_;
  DrawnMotion drawn_;
  std::string scene_name_;
  bool renders_ = false;
  bool in_frame_ = false;
  bool suspended_ = false;
};

// RAII batch: commits on commit(), aborts when it goes out of scope uncommitted.
class ObjectBatch {
 public:
  explicit ObjectBatch(World& world) : world_(world) { world_.begin_batch(); }
  ~ObjectBatch() {
    if (!done_) world_.abort_batch();
  }
  ObjectBatch(const ObjectBatch&) = delete;
  ObjectBatch& operator=(const ObjectBatch&) = delete;
  void commit() {
    done_ = true;
    world_.commit_batch();
  }

 private:
  World& world_;
  bool done_ = false;
};

// The current world; a checked error when there is none.
World& current_world();

}  // namespace engine
