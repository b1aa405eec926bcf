// Copies of templates and live objects: the tree, the components, and their fields
// through reflect(), with references into the copied tree remapped.

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine_access.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/core/world_impl.h"

namespace engine {

namespace {

using EA = EngineAccess;

struct ListSize {
  std::size_t n;
};
// A recorded text: its place in the recorder's string pool, and what kind of field
// it came from (a plain string or an asset reference's path).
template <int Kind>
struct Text {
  std::size_t index;
};
using StringText = Text<0>;
using TemplateText = Text<1>;
using AudioClipText = Text<2>;
using SpriteText = Text<3>;
using Recorded = std::variant<int, float, bool, StringText, Vec2, Vec3, Quat, Color, ObjectRef,
                              ComponentHandle, TemplateText, AudioClipText, SpriteText, ListSize>;

// Writes down the original's fields in the order reflect() visits them. Texts go to
// a pool of strings that keep their room from one copy to the next, so recording
// a name or a path allocates nothing once the pool has grown.
class Recorder final : public Reflector {
 public:
  std::vector<Recorded> values;
  std::vector<std::string> texts;
  void reset() {
    values.clear();
    used_ = 0;
  }
  void value(const char*, int& v) override { values.emplace_back(v); }
  void value(const char*, float& v) override { values.emplace_back(v); }
  void value(const char*, bool& v) override { values.emplace_back(v); }
  void value(const char*, std::string& v) override { values.emplace_back(StringText{keep(v)}); }
  void value(const char*, Vec2& v) override { values.emplace_back(v); }
  void value(const char*, Vec3& v) override { values.emplace_back(v); }
  void value(const char*, Quat& v) override { values.emplace_back(v); }
  void value(const char*, Color& v) override { values.emplace_back(v); }
  void value(const char*, ObjectRef& v) override { values.emplace_back(v); }
  void value(const char*, ComponentRefBase& v) override { values.emplace_back(v.handle); }
  void value(const char*, TemplateRef& v) override { values.emplace_back(TemplateText{keep(v.path)}); }
  void value(const char*, AudioClipRef& v) override { values.emplace_back(AudioClipText{keep(v.path)}); }
  void value(const char*, SpriteRef& v) override { values.emplace_back(SpriteText{keep(v.path)}); }
  std::size_t begin_list(const char*, std::size_t n) override {
    values.emplace_back(ListSize{n});
    return n;
  }
  void end_list() override {}
  void begin_record(const char*) override {}
  void end_record() override {}

 private:
  std::size_t keep(const std::string& s) {
    if (used_ == texts.size())
      texts.push_back(s);
    else
      texts[used_] = s;
    return used_++;
  }
  std::size_t used_ = 0;
};

// Originals to their copies, sorted by the original for lookups (a copy is a few
// objects as a rule: a flat table beats a hash map and its allocations).
template <class T>
class CopyTable {
 public:
  void add(const T* from, T* to) { pairs_.emplace_back(from, to); }
  void seal() { std::sort(pairs_.begin(), pairs_.end()); }
  T* find(const T* from) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const T*, T*>(from, nullptr));
    return it != pairs_.end() && it->first == from ? it->second : nullptr;
  }
  void clear() { pairs_.clear(); }

 private:
  std::vector<std::pair<const T*, T*>> pairs_;
};

// The scratch tables of one copy. A level build makes hundreds of copies: the
// tables keep their room from one copy to the next instead of being allocated
// again each time. A copy made from inside another (a hook of a commit) takes
// the next set, so nothing in use is cleared under it.
struct CopyItem {
  const GameObject* from;
  GameObject* parent;
};
struct CopyScratch {
  CopyTable<GameObject> objects;
  CopyTable<Component> components;
  std::vector<std::pair<const GameObject*, GameObject*>> tree;  // pre-order
  std::vector<std::pair<const Component*, Component*>> pairs;   // in the same order
  std::vector<CopyItem> stack;
};

class ScratchLease {
 public:
  ScratchLease() {
    if (depth_ == pool_.size()) pool_.push_back(std::make_unique<CopyScratch>());
    s_ = pool_[depth_++].get();
    s_->objects.clear();
    s_->components.clear();
    s_->tree.clear();
    s_->pairs.clear();
    s_->stack.clear();
  }
  ~ScratchLease() { --depth_; }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  CopyScratch& operator*() const { return *s_; }

 private:
  static thread_local std::vector<std::unique_ptr<CopyScratch>> pool_;
  static thread_local std::size_t depth_;
  CopyScratch* s_;
};
thread_local std::vector<std::unique_ptr<CopyScratch>> ScratchLease::pool_;
thread_local std::size_t ScratchLease::depth_ = 0;

// Plays the recording into the fresh copy, mapping references into the tree.
class Player final : public Reflector {
 public:
  Player(const Recorder& rec, const World& world, const CopyTable<GameObject>& objects,
         const CopyTable<Component>& components, const char* type)
      : values_(rec.values),
        texts_(rec.texts),
        world_(world),
        objects_(objects),
        components_(components),
        type_(type) {}

  void value(const char* n, int& v) override { v = next<int>(n); }
  void value(const char* n, float& v) override { v = next<float>(n); }
  void value(const char* n, bool& v) override { v = next<bool>(n); }
  void value(const char* n, std::string& v) override { v = texts_[next<StringText>(n).index]; }
  void value(const char* n, Vec2& v) override { v = next<Vec2>(n); }
  void value(const char* n, Vec3& v) override { v = next<Vec3>(n); }
  void value(const char* n, Quat& v) override { v = next<Quat>(n); }
  void value(const char* n, Color& v) override { v = next<Color>(n); }
  void value(const char* n, ObjectRef& v) override {
    v = next<ObjectRef>(n);
    if (GameObject* g = world_.resolve(v))
      if (GameObject* copy = objects_.find(g)) v = copy->ref();
  }
  void value(const char* n, ComponentRefBase& v) override {
    ComponentHandle h = next<ComponentHandle>(n);
    Component* c = world_.resolve(h);
    if (c)
      if (Component* copy = components_.find(c)) c = copy;
    // A stale handle stays stale, as in the original.
    if (c) {
      if (!v.assign(c)) platform_check_failed("copy: component reference of the wrong type", type_);
    } else {
      v.handle = h;
    }
  }
  void value(const char* n, TemplateRef& v) override { v.path = texts_[next<TemplateText>(n).index]; }
  void value(const char* n, AudioClipRef& v) override { v.path = texts_[next<AudioClipText>(n).index]; }
  void value(const char* n, SpriteRef& v) override { v.path = texts_[next<SpriteText>(n).index]; }
  std::size_t begin_list(const char* n, std::size_t) override { return next<ListSize>(n).n; }
  void end_list() override {}
  void begin_record(const char*) override {}
  void end_record() override {}

  void finish() const {
    if (pos_ != values_.size())
      platform_check_failed("copy: reflect() visits fewer fields on the copy", type_);
  }

 private:
  template <class T>
  const T& next(const char* name) {
    if (pos_ >= values_.size() || !std::holds_alternative<T>(values_[pos_])) {
      std::string where = std::string(type_) + "." + (name ? name : "(list element)");
      platform_check_failed("copy: reflect() visits differ between original and copy", where.c_str());
    }
    return std::get<T>(values_[pos_++]);
  }
  const std::vector<Recorded>& values_;
  const std::vector<std::string>& texts_;
  const World& world_;
  const CopyTable<GameObject>& objects_;
  const CopyTable<Component>& components_;
  const char* type_;
  std::size_t pos_ = 0;
};

// The factory of an original's type, found once per type name: a copy makes the
// same few types again and again, and type names are the types' own constants.
Registry::Factory factory_of(const Component& c) {
  struct Cache {
    unsigned registrations = ~0u;
    std::vector<std::pair<const char*, Registry::Factory>> factories;
  };
  static thread_local Cache cache;
  Registry& registry = types();
  if (cache.registrations != registry.registrations()) {
    cache.registrations = registry.registrations();
    cache.factories.clear();
  }
  const char* name = c.type_name();
  for (const auto& [n, f] : cache.factories)
    if (n == name) return f;
  Registry::Factory f = registry.factory(name);
  if (f) cache.factories.emplace_back(name, f);
  return f;
}

}  // namespace

GameObject* World::instantiate(const GameObject& original, const Placement* world_placement,
                               GameObject* parent) {
  if (original.destroyed())
    platform_check_failed("instantiate of a destroyed object", original.name().c_str());
  if (parent && (parent->destroyed() || EA::is_template(*parent)))
    platform_check_failed("instantiate under a destroyed or template object", parent->name().c_str());

  ScratchLease lease;
  CopyScratch& scratch = *lease;
  CopyTable<GameObject>& objects = scratch.objects;
  CopyTable<Component>& components = scratch.components;
  auto& tree = scratch.tree;
  auto& pairs = scratch.pairs;
  auto& stack = scratch.stack;

  ObjectBatch batch(*this);
  // The tree first (pre-order, children in order), so every reference target exists.
  stack.push_back({&original, parent});
  GameObject* root = nullptr;
  while (!stack.empty()) {
    CopyItem it = stack.back();
    stack.pop_back();
    const GameObject& from = *it.from;
    GameObject* to = create_object(root ? from.name() : from.name() + "(Clone)", it.parent);
    if (!root) root = to;
    objects.add(&from, to);
    tree.emplace_back(&from, to);
    to->set_tag(from.tag());
    const Transform& ft = from.transform();
    EA::set_local_quiet(to->transform(), ft.local_position(), ft.local_rotation(), ft.local_scale());
    const auto& kids = EA::children(const_cast<Transform&>(ft));
    // Room for the whole list at once, not grown one element at a time.
    EA::components(*to).reserve(from.components().size());
    EA::children(to->transform()).reserve(kids.size());
    for (const auto& c : from.components()) {
      Registry::Factory make = factory_of(*c);
      std::unique_ptr<Component> made = make ? make() : nullptr;
      if (!made) platform_check_failed("copy of an unregistered component type", c->type_name());
      Component* copy = add_component(*to, std::move(made));
      EA::enabled(*copy) = c->enabled();
      components.add(c.get(), copy);
      pairs.emplace_back(c.get(), copy);
    }
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({&(*k)->game_object(), to});
  }
  objects.seal();
  components.seal();
  // Activity after the tree stands, so active-in-hierarchy comes out right below.
  for (auto& [from, to] : tree)
    if (!from->active_self()) set_active(*to, false);

  // One recording buffer for every component of every copy: its room stays.
  static thread_local Recorder rec;
  for (auto& [from, to] : pairs) {
    rec.reset();
    const_cast<Component*>(from)->reflect(rec);
    Player play(rec, *this, objects, components, from->type_name());
    to->reflect(play);
    play.finish();
  }

  if (world_placement) {
    root->transform().set_position(world_placement->position);
    root->transform().set_rotation(world_placement->rotation);
  }
  batch.commit();
  return root;
}

}  // namespace engine
