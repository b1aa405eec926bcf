#pragma once
// Checked handles to scene objects, components and templates.
//
// A handle is a slot plus a generation into the running world's tables. A handle
// to something destroyed (or never set) reads as empty: get() returns nullptr and
// `if (ref)` is false. Dereferencing an empty handle with -> or * is a checked
// error: it goes to the engine's assert handler (a clear message and abort in the
// game, a failing test under the test runner), never undefined behaviour.

#include <cstdint>
#include <string>

class GameObject;
class Component;

// Reports a programming error through the engine's assert handler. Never returns.
[[noreturn]] void platform_check_failed(const char* what, const char* detail);

struct ObjectRef {
  uint32_t slot = 0;  // 0 is the empty slot
  uint32_t generation = 0;

  ObjectRef() = default;
  ObjectRef(const GameObject* object);  // nullptr gives an empty handle

  GameObject* get() const;  // nullptr when empty or destroyed
  explicit operator bool() const { return get() != nullptr; }
  GameObject* operator->() const { return checked(); }
  GameObject& operator*() const { return *checked(); }
  bool operator==(const ObjectRef& o) const { return slot == o.slot && generation == o.generation; }

 private:
  GameObject* checked() const;
};

struct ComponentHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  Component* get() const;  // nullptr when empty or destroyed
  bool operator==(const ComponentHandle&) const = default;
};

ComponentHandle handle_of(const Component* component);  // empty handle for nullptr

// Untyped part of ComponentRef<T>, what the scene loader and dumps work with.
struct ComponentRefBase {
  ComponentHandle handle;
  Component* get_base() const { return handle.get(); }
  // Sets the handle when `c` is of the expected type (or nullptr); false otherwise.
  virtual bool assign(Component* c) = 0;
  virtual const char* expected_type() const = 0;
  virtual ~ComponentRefBase() = default;
  ComponentRefBase() = default;
  ComponentRefBase(const ComponentRefBase&) = default;
  ComponentRefBase& operator=(const ComponentRefBase&) = default;
};

// Typed handle to a component. T must be a component type declared with
// GR_COMPONENT (it provides T::kTypeName).
template <class T>
struct ComponentRef : ComponentRefBase {
  ComponentRef() = default;
  ComponentRef(T* c) { handle = handle_of(c); }
  T* get() const { return static_cast<T*>(handle.get()); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  bool assign(Component* c) override;
  const char* expected_type() const override { return T::kTypeName; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) platform_check_failed("empty component reference", T::kTypeName);
    return p;
  }
};

// A template (prefab): the path of a file under assets/, e.g. "prefabs/Star.json".
// The engine loads each template once and keeps its object tree outside the
// scene: templates get no hooks, take no part in physics or rendering and are
// not found by scene searches. root() gives that tree (read-only use: read a
// component's fields, as the level generator reads a wall's level range).
struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  explicit operator bool() const { return !path.empty(); }
  GameObject* root() const;  // nullptr when empty; a missing file is a checked error
  bool operator==(const TemplateRef&) const = default;
};

// Asset references of other kinds, by path under assets/.
struct AudioClipRef {  // "sounds/jump.json"
  std::string path;
  bool operator==(const AudioClipRef&) const = default;
};
struct SpriteRef {  // a picture for UI images: "models/cyclopes.json" shows that model
  std::string path;
  bool operator==(const SpriteRef&) const = default;
};
