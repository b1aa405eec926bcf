#pragma once
// The component base class: the hooks the engine calls, timers and routines.
//
// Frame order (each frame): input; start hooks of components not yet started;
// physics steps of 0.02 s (fixed_update, world step, contact hooks); update in
// creation order; due timers and routines; late_update; reclaiming of destroyed
// objects; settings flush; rendering.
//
// Hooks do nothing by default. Frame, step and start hooks reach only enabled
// components on active objects. Contact hooks reach the components of the
// collider's object and of its body's object whether they are enabled or not.
// Creating, destroying, (de)activating, enabling and moving objects inside any
// hook is safe: structural changes take effect without disturbing the iteration
// in progress, and memory is reclaimed at the end of the frame.

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"
#include "platform/routine.h"

class GameObject;
class Transform;
class Collider;

// The other side of a contact. Pointers stay valid for the whole hook call (a
// destroyed object's memory lives until the end of the frame).
struct Contact {
  Collider* collider = nullptr;  // the other collider
  GameObject* object = nullptr;  // the other collider's object
  std::string_view tag;          // that object's tag
};

// Declares the type name that scenes, dumps and ComponentRef use. Put it first in
// the class body: GR_COMPONENT(PlayerController)
#define GR_COMPONENT(Type)                                     \
 public:                                                       \
  static constexpr const char* kTypeName = #Type;              \
  const char* type_name() const override { return kTypeName; } \
                                                               \
 private:

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // Components live in free lists kept per size by the engine: a level build
  // makes and drops hundreds of them, and the next level takes the same sizes again.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

  virtual const char* type_name() const = 0;

  // Fields and bindable methods (see reflect.h). Call the base class's reflect
  // first when deriving from a reflected component.
  virtual void reflect(Reflector& r) { (void)r; }

  // Hooks. awake: once when created (for a loaded scene, every awake runs before
  // any start). on_enable / on_disable: when the component becomes active and
  // enabled or stops being so. start: once, before the component's first update.
  // update: once per frame. fixed_update: once per physics step, before the world
  // steps. late_update: after all updates, timers and routines. on_destroy: when
  // the object or the component is destroyed.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  // The frame and step hooks note when they are the do-nothing defaults, so the
  // frame loop stops calling them on this component.
  virtual void update() { empty_hooks_ |= kEmptyUpdate; }
  virtual void fixed_update() { empty_hooks_ |= kEmptyFixedUpdate; }
  virtual void late_update() { empty_hooks_ |= kEmptyLateUpdate; }
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(const Contact& other) { (void)other; }
  virtual void on_trigger_stay(const Contact& other) { (void)other; }
  virtual void on_trigger_exit(const Contact& other) { (void)other; }
  virtual void on_collision_enter(const Contact& other) { (void)other; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;

  GameObject& game_object() const { return *object_; }
  Transform& transform() const;
  ComponentHandle handle() const { return handle_; }

  // First component of type T on this component's object (nullptr when none).
  template <class T>
  T* get_component() const;

  // Named timers: run this component's method `method` (found in the type's method
  // table, see Reflector::method) after `seconds` of game time. Timers count game
  // time, stand still at time scale 0, and fire even while the object is inactive
  // or the component disabled; they die with the component. Naming a method that
  // the type does not bind is a checked error.
  void invoke(std::string_view method, float seconds);
  // Cancels every pending run of `method` on this component.
  void cancel_invoke(std::string_view method);
  void cancel_all_invokes();
  bool is_invoking(std::string_view method) const;

  // Starts a routine (see routine.h): it runs up to its first co_await at once.
  void start_routine(Routine routine);
  void stop_all_routines();

  // Calls a bound method by name now; false when the type binds no such method.
  bool call_method(std::string_view method);

 private:
  friend class EngineAccess;
  GameObject* object_ = nullptr;
  ComponentHandle handle_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // on_enable delivered and on_disable not yet
  bool destroyed_ = false;
  static constexpr unsigned char kEmptyUpdate = 1, kEmptyFixedUpdate = 2, kEmptyLateUpdate = 4;
  unsigned char empty_hooks_ = 0;  // which of the three hooks above are the defaults
};

// Registration of the types that scenes can name, and of the game's static fields.
// The game lists its types in one function that the executable calls at start.
class TypeRegistry {
 public:
  virtual ~TypeRegistry() = default;

  template <class T>
  void component() {
    add_component(
        T::kTypeName, [] { return std::unique_ptr<Component>(new T()); }, sizeof(T));
  }
  // `size` is sizeof the type: copies tell the component's own fields by it.
  virtual void add_component(const char* type_name, std::unique_ptr<Component> (*make)(),
                             std::size_t size) = 0;

  // Static fields by "Class.field". The value at registration is taken as the
  // program-start value: dumps show the current value, tests reset to the start.
  virtual void add_static(const char* name, int* v) = 0;
  virtual void add_static(const char* name, float* v) = 0;
  virtual void add_static(const char* name, bool* v) = 0;
  virtual void add_static(const char* name, std::string* v) = 0;
  virtual void add_static(const char* name, Vec3* v) = 0;
};

#include "platform/scene.h"

template <class T>
T* Component::get_component() const {
  return object_->template get_component<T>();
}

template <class T>
bool ComponentRef<T>::assign(Component* c) {
  if (!c) {
    handle = {};
    return true;
  }
  T* t = dynamic_cast<T*>(c);
  if (!t) return false;
  handle = handle_of(t);
  return true;
}
