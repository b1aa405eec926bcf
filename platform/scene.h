#pragma once
// Scene objects, their transforms, and scene-wide searches and life cycle.
//
// The running world owns every object; game code holds GameObject* only within a
// hook call and ObjectRef / ComponentRef across frames. All calls are main-thread.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

class Component;
class GameObject;

class Transform {
 public:
  // World-space values (derived from the parent chain).
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  // Setting a world or local position or rotation of an object with a rigid body
  // moves the body there at once (a teleport: no sweep, velocity unchanged).
  void set_position(Vec3 p);
  void set_rotation(Quat q);

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);
  void set_local_scale(Vec3 s);  // colliders follow at once

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 transform_point(Vec3 local) const;  // local to world

  // Hierarchy. Children keep their order. With keep_world the world placement is
  // kept; otherwise the local values are kept under the new parent.
  Transform* parent() const;
  void set_parent(Transform* parent, bool keep_world = true);
  int child_count() const;
  Transform* child(int index) const;
  Transform* find(std::string_view child_name) const;  // direct children only

  GameObject& game_object() const { return *object_; }

  // Incremented at every change of this transform's local values (physics and
  // rendering use it to see what moved).
  uint32_t version() const { return version_; }

 private:
  friend class EngineAccess;
  GameObject* object_ = nullptr;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
  uint32_t version_ = 0;
  uint64_t stamp_ = 0;        // world-wide change counter at the last change
  uint32_t drawn_entry_ = 0;  // 1 + its place in the world's record of drawn motion; 0: none
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;  // live children, in order
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  // Own flag, and active in the tree (it and every ancestor active). Deactivating
  // takes the subtree out of updates, rendering and physics and stops its
  // routines; its timers keep running.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const;
  void set_active(bool active);

  bool destroyed() const { return destroyed_; }
  ObjectRef ref() const { return ObjectRef(this); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  std::string path() const;  // "/Canvas/StartUI/StartButton"

  // Components, in the order they were added. Searches include disabled ones.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  // This object first, then descendants in hierarchy order; with include_inactive
  // false, inactive objects are skipped.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  Component* get_component(std::string_view type_name) const;
  // Adds a component; its awake (and on_enable, start) follow as for loaded ones.
  template <class T>
  T* add_component() {
    return static_cast<T*>(add_component_by_type(T::kTypeName));
  }
  Component* add_component_by_type(std::string_view type_name);  // checked: the type must be registered

 private:
  friend class EngineAccess;
  GameObject() = default;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  ObjectRef self_;
  void* engine_data_ = nullptr;  // the engine's per-object bookkeeping
  bool active_in_hierarchy_ = true;
  bool template_ = false;  // part of a template tree, outside the scene
  bool kept_ = false;      // survives scene changes (set on roots)
};

// A final type is matched by its exact type, with no search of the class
// hierarchy (frame routines look up colliders and bodies every frame).
// (C is a parameter so that Component need only be complete where this is used.)
template <class T, class C>
T* component_as(C* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::get_component() const {
  for (auto& c : components_)
    if (auto* t = component_as<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = component_as<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return nullptr;
  if (auto* t = get_component<T>()) return t;
  const Transform& tr = transform_;
  for (int i = 0; i < tr.child_count(); ++i)
    if (auto* t = tr.child(i)->game_object().get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

// Scene-wide operations on the running world.
namespace scene {

// Searches see live objects of the current scene and of kept-alive objects, in
// hierarchy order. find and find_with_tag see active objects only.
GameObject* find(std::string_view name_or_path);  // a name, or a path starting with '/'
GameObject* find_including_inactive(std::string_view name_or_path);
GameObject* find_with_tag(std::string_view tag);
std::vector<GameObject*> find_all_with_tag(std::string_view tag);
std::vector<GameObject*> root_objects();
// First component of a type on an active object (enabled or not).
Component* find_first_component(std::string_view type_name);
template <class T>
T* find_first() {
  return static_cast<T*>(find_first_component(T::kTypeName));
}

// Copies a template, or any live object, with all its components. References that
// point inside the copied tree are remapped to the copy; others are kept. The copy
// is named after the original with "(Clone)" appended. Position and rotation are
// world values; the copy goes under `parent` (nullptr: the scene root).
GameObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        GameObject* parent = nullptr);
// Keeps the template's own transform values, under `parent`.
GameObject* instantiate(const TemplateRef& tmpl, GameObject* parent = nullptr);

// A new empty active object.
GameObject* create_object(std::string name, GameObject* parent = nullptr);

// Destroys an object with its subtree, or one component, at once: no further
// hooks or contacts, no search finds it; memory is reclaimed at the end of the frame.
void destroy(GameObject* object);
void destroy(Component* component);
// Schedules destruction after `seconds` of game time.
void destroy(GameObject* object, float seconds);

// Keeps a root object (with its subtree) alive across scene loads.
void dont_destroy_on_load(GameObject* object);

// The name of the running scene ("Game", "Loading", ...).
std::string active_scene_name();

}  // namespace scene
