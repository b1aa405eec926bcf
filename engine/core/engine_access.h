#pragma once
// The one door to the private fields of GameObject, Transform and Component (they
// name EngineAccess their friend). Engine code that needs more than the public
// platform API goes through here; game code never includes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene.h"

namespace engine {
class World;
}

class EngineAccess {
 public:
  // ---- GameObject ----
  static std::unique_ptr<GameObject> new_object() { return std::unique_ptr<GameObject>(new GameObject()); }
  static engine::World* world_of(const GameObject& o) { return static_cast<engine::World*>(o.engine_data_); }
  static void set_world(GameObject& o, engine::World* w) { o.engine_data_ = w; }
  static void set_self(GameObject& o, ObjectRef r) { o.self_ = r; }
  static ObjectRef self(const GameObject& o) { return o.self_; }
  static void set_destroyed(GameObject& o) { o.destroyed_ = true; }
  static bool& active_self(GameObject& o) { return o.active_self_; }
  static bool& active_in_hierarchy(GameObject& o) { return o.active_in_hierarchy_; }
  static bool& is_template(GameObject& o) { return o.template_; }
  static bool is_template(const GameObject& o) { return o.template_; }
  static bool& kept(GameObject& o) { return o.kept_; }
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) { return o.components_; }
  static std::string& name(GameObject& o) { return o.name_; }
  static std::string& tag(GameObject& o) { return o.tag_; }
  // Makes a reclaimed object (its components already destroyed) as good as new,
  // keeping only the room of its name, component list and child list: building a
  // level then allocates none of them again. Every other field is built afresh.
  static constexpr std::size_t kRenewedNameRoom = 31;
  static constexpr std::size_t kRenewedChildRoom = 16;
  static void renew(GameObject& o) {
    std::string name = std::move(o.name_);
    std::vector<std::unique_ptr<Component>> components = std::move(o.components_);
    std::vector<Transform*> children = std::move(o.transform_.children_);
    name.clear();
    // Room for the usual names ("BackgroundCube(Clone)"), whichever object the
    // renewed one becomes next.
    name.reserve(kRenewedNameRoom);
    components.clear();
    children.clear();
    // A holder's room for hundreds of children (a level's background or stars)
    // must not stay with whichever object the renewed one becomes next: spare
    // objects would gather such rooms level after level, and the heap with them.
    if (children.capacity() > kRenewedChildRoom) std::vector<Transform*>().swap(children);
    o.~GameObject();
    ::new (&o) GameObject();
    o.name_ = std::move(name);
    o.components_ = std::move(components);
    o.transform_.children_ = std::move(children);
  }

  // ---- Transform ----
  static void set_object(Transform& t, GameObject* o) { t.object_ = o; }
  static Transform*& parent(Transform& t) { return t.parent_; }
  static std::vector<Transform*>& children(Transform& t) { return t.children_; }
  // Sets local values without counting a change (building an object before anyone sees it).
  static void set_local_quiet(Transform& t, Vec3 position, Quat rotation, Vec3 scale) {
    t.local_position_ = position;
    t.local_rotation_ = rotation;
    t.local_scale_ = scale;
  }
  // 1 + the place of `t` in its world's drawn-motion record (0: not in it).
  static uint32_t& drawn_entry(Transform& t) { return t.drawn_entry_; }
  static uint32_t drawn_entry(const Transform& t) { return t.drawn_entry_; }
  // Counts one change of `t`'s local values (version + 1, fresh stamp).
  static void touch(Transform& t);
  // The newest change stamp along the parent chain: it grows whenever the world
  // placement of `t` may have changed (its own values, an ancestor's, a new parent).
  // Physics and rendering compare it with the stamp they saw last.
  static uint64_t placement_stamp(const Transform& t) {
    uint64_t s = 0;
    for (const Transform* p = &t; p; p = p->parent_) s = p->stamp_ > s ? p->stamp_ : s;
    return s;
  }

  // ---- Component ----
  static void set_object(Component& c, GameObject* o) { c.object_ = o; }
  static GameObject* object(const Component& c) { return c.object_; }
  static void set_handle(Component& c, ComponentHandle h) { c.handle_ = h; }
  static bool& enabled(Component& c) { return c.enabled_; }
  static bool& awoken(Component& c) { return c.awoken_; }
  static bool& started(Component& c) { return c.started_; }
  static bool started(const Component& c) { return c.started_; }
  // on_enable delivered and on_disable not yet.
  static bool& live(Component& c) { return c.live_; }
  static bool destroyed(const Component& c) { return c.destroyed_; }
  static void set_destroyed(Component& c) { c.destroyed_ = true; }
  // Bits of the frame and step hooks seen to be the do-nothing defaults.
  static constexpr unsigned char kEmptyUpdate = Component::kEmptyUpdate;
  static constexpr unsigned char kEmptyFixedUpdate = Component::kEmptyFixedUpdate;
  static constexpr unsigned char kEmptyLateUpdate = Component::kEmptyLateUpdate;
  static unsigned char empty_hooks(const Component& c) { return c.empty_hooks_; }
};
