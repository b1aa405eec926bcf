// Searches and iteration over the live scene, in hierarchy order.

#include <cstring>

#include "engine/core/engine_access.h"
#include "engine/core/world.h"
#include "engine/core/world_impl.h"

namespace engine {

namespace {

using EA = EngineAccess;

// Depth-first, pre-order; `fn` returns true to stop. Inactive subtrees are skipped
// unless include_inactive.
template <class Fn>
bool walk(GameObject& o, bool include_inactive, Fn& fn) {
  if (!include_inactive && !o.active_in_hierarchy()) return false;
  if (fn(o)) return true;
  for (Transform* c : EA::children(o.transform()))
    if (walk(c->game_object(), include_inactive, fn)) return true;
  return false;
}

// Over the roots in World::roots() order (objects kept across scenes last),
// without building that list: a level's set-up searches hundreds of times.
template <class Fn>
void walk_all(const std::vector<Transform*>& roots, bool include_inactive, Fn fn) {
  // The first pass takes roots that are not kept, the second the kept ones: roots A (kept), B, C
  // are walked as B, C, A. The return leaves both loops once fn has stopped a walk. The vector is
  // iterated in place, so fn must not add or remove roots.
  for (bool kept : {false, true})
    for (Transform* r : roots)
      if (EA::kept(r->game_object()) == kept && walk(r->game_object(), include_inactive, fn)) return;
}

// Follows "/A/B/C" from `candidates`; siblings of the same name are all tried.
GameObject* follow(const std::vector<Transform*>& candidates, std::string_view rest, bool include_inactive) {
  // For "A/B/C" head is "A" and tail "B/C"; without a slash, substr(0, npos) makes the whole text
  // the head and the tail stays empty.
  size_t cut = rest.find('/');
  std::string_view head = rest.substr(0, cut);
  std::string_view tail = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  for (Transform* t : candidates) {
    GameObject& o = t->game_object();
    if (o.name() != head) continue;
    // An empty tail also ends the path, so "A/" finds the same object as "A". Activity is tested
    // on this last object alone, and an inactive match moves on to the next sibling, which may
    // share the name and be active.
    if (cut == std::string_view::npos || tail.empty()) {
      if (include_inactive || o.active_in_hierarchy()) return &o;
      continue;
    }
    if (GameObject* g = follow(EA::children(*t), tail, include_inactive)) return g;
  }
  return nullptr;
}

}  // namespace

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  out.reserve(impl_->roots.size());
  for (Transform* t : impl_->roots)
    if (!EA::kept(t->game_object())) out.push_back(&t->game_object());
  for (Transform* t : impl_->roots)
    if (EA::kept(t->game_object())) out.push_back(&t->game_object());
  return out;
}

std::vector<GameObject*> World::objects_in_hierarchy_order() const {
  std::vector<GameObject*> out;
  walk_all(impl_->roots, true, [&](GameObject& o) {
    out.push_back(&o);
    return false;
  });
  return out;
}

// Only a leading slash makes the text a path. "A/B" is compared whole with each object's own name,
// at every depth, and the first match in hierarchy order wins.
GameObject* World::find(std::string_view name_or_path, bool include_inactive) const {
  if (!name_or_path.empty() && name_or_path.front() == '/') {
    // follow() takes a list of transforms, so the root order with kept objects last is built here;
    // of two roots with the same name, the one not kept is tried first.
    std::vector<Transform*> order;
    for (GameObject* r : roots()) order.push_back(&r->transform());
    return follow(order, name_or_path.substr(1), include_inactive);
  }
  GameObject* found = nullptr;
  walk_all(impl_->roots, include_inactive, [&](GameObject& o) {
    if (o.name() != name_or_path) return false;
    found = &o;
    return true;
  });
  return found;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag, bool include_inactive) const {
  std::vector<GameObject*> out;
  walk_all(impl_->roots, include_inactive, [&](GameObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return false;
  });
  return out;
}

GameObject* World::find_with_tag(std::string_view tag, bool include_inactive) const {
  GameObject* found = nullptr;
  walk_all(impl_->roots, include_inactive, [&](GameObject& o) {
    if (o.tag() != tag) return false;
    found = &o;
    return true;
  });
  return found;
}

// The type name must match exactly, so a derived type reporting another name is not found.
// Components on inactive objects are passed over, but a component's own enabled state is not
// looked at.
Component* World::find_first_component(std::string_view type_name) const {
  Component* found = nullptr;
  walk_all(impl_->roots, false, [&](GameObject& o) {
    for (auto& c : o.components()) {
      if (type_name == c->type_name()) {
        found = c.get();
        return true;
      }
    }
    return false;
  });
  return found;
}

void World::for_each_object(const std::function<void(GameObject&)>& fn) const {
  // Goes by creation order, not hierarchy order. The count is taken once, so objects appended by
  // fn wait for a later call, and indexing stays valid if the vector reallocates. The list must
  // not shrink while fn runs. Entries that no longer resolve are skipped.
  const auto& order = impl_->object_order;
  size_t n = order.size();
  for (size_t i = 0; i < n; ++i)
    if (GameObject* o = resolve(order[i])) fn(*o);
}

void World::for_each_component(const std::function<void(Component&)>& fn) const {
  const auto& order = impl_->component_order;
  size_t n = order.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = resolve(order[i])) fn(*c);
}

}  // namespace engine
