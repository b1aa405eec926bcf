// Copies of templates and live objects: the tree, the components, and their fields
// through reflect(), with references into the copied tree remapped.

#include <algorithm>
#include <cstdint>
#include <deque>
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
struct CopyType;  // below
struct CopyScratch {
  CopyTable<GameObject> objects;
  CopyTable<Component> components;
  std::vector<std::pair<const GameObject*, GameObject*>> tree;  // pre-order
  struct ComponentPair {
    const Component* from;
    Component* to;
    CopyType* type;
  };
  std::vector<ComponentPair> pairs;  // in the same order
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

// Sets a copy's component reference from the original's handle `h`: to the copy
// of the component where it lies inside the copied tree, else to the original.
// A stale handle stays stale, as in the original.
void point_at_copy(ComponentRefBase& v, ComponentHandle h, const World& world,
                   const CopyTable<Component>& components, const char* type) {
  Component* c = world.resolve(h);
  if (c)
    if (Component* copy = components.find(c)) c = copy;
  if (c) {
    if (!v.assign(c)) platform_check_failed("copy: component reference of the wrong type", type);
  } else {
    v.handle = h;
  }
}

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
    point_at_copy(v, next<ComponentHandle>(n), world_, components_, type_);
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

// Copies a component's fields straight from the original, as the copy's reflect()
// visits them: both are the same type, so the copy's field at some place in the
// object is the original's field at the same place. That holds for fields that are
// the component's own members. A field anywhere else (a list's elements, a value
// passed through a getter and a setter, another object's field) stops the direct
// copy, and the component is copied through a recording instead.
class DirectCopy final : public Reflector {
 public:
  DirectCopy(const Component& from, Component& to, std::size_t size, const World& world,
             const CopyTable<GameObject>& objects, const CopyTable<Component>& components, const char* type)
      : from_(reinterpret_cast<std::uintptr_t>(&from)),
        to_(reinterpret_cast<std::uintptr_t>(&to)),
        size_(size),
        world_(world),
        objects_(objects),
        components_(components),
        type_(type) {}
  bool failed() const { return failed_; }

  void value(const char*, int& v) override { take(v); }
  void value(const char*, float& v) override { take(v); }
  void value(const char*, bool& v) override { take(v); }
  void value(const char*, std::string& v) override { take(v); }
  void value(const char*, Vec2& v) override { take(v); }
  void value(const char*, Vec3& v) override { take(v); }
  void value(const char*, Quat& v) override { take(v); }
  void value(const char*, Color& v) override { take(v); }
  void value(const char*, ObjectRef& v) override {
    if (!take(v)) return;
    if (GameObject* g = world_.resolve(v))
      if (GameObject* copy = objects_.find(g)) v = copy->ref();
  }
  void value(const char*, ComponentRefBase& v) override {
    if (const ComponentRefBase* s = source(v)) point_at_copy(v, s->handle, world_, components_, type_);
  }
  void value(const char*, TemplateRef& v) override {
    if (const TemplateRef* s = source(v)) v.path = s->path;
  }
  void value(const char*, AudioClipRef& v) override {
    if (const AudioClipRef* s = source(v)) v.path = s->path;
  }
  void value(const char*, SpriteRef& v) override {
    if (const SpriteRef* s = source(v)) v.path = s->path;
  }
  std::size_t begin_list(const char*, std::size_t current_size) override {
    failed_ = true;  // the original's length is not to be had here
    return current_size;
  }
  void end_list() override {}
  void begin_record(const char*) override {}
  void end_record() override {}

 private:
  // The original's counterpart of the copy's field `v`; nullptr (and the copy
  // failed) when `v` is not inside the copy.
  template <class T>
  const T* source(T& v) {
    if (failed_) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(&v);
    if (at < to_ || at + sizeof(T) > to_ + size_) {
      failed_ = true;
      return nullptr;
    }
    return reinterpret_cast<const T*>(from_ + (at - to_));
  }
  template <class T>
  bool take(T& v) {
    const T* s = source(v);
    if (s) v = *s;
    return s != nullptr;
  }
  std::uintptr_t from_, to_;
  std::size_t size_;
  const World& world_;
  const CopyTable<GameObject>& objects_;
  const CopyTable<Component>& components_;
  const char* type_;
  bool failed_ = false;
};

// What a copy needs of an original's type, found once per type name: a copy
// makes the same few types again and again, and type names are the types' own
// constants.
struct CopyType {
  const char* name;
  Registry::Factory make;
  std::size_t size;
  bool direct;  // DirectCopy has not failed on this type yet
};

// Entries stay in place (a deque) until the registry changes, which no copy
// does on its way.
CopyType* copy_type(const Component& c) {
  struct Cache {
    unsigned registrations = ~0u;
    std::deque<CopyType> types;
    CopyType* last = nullptr;
  };
  static thread_local Cache cache;
  Registry& registry = types();
  if (cache.registrations != registry.registrations()) {
    cache.registrations = registry.registrations();
    cache.types.clear();
    cache.last = nullptr;
  }
  const char* name = c.type_name();
  if (cache.last && cache.last->name == name) return cache.last;
  for (CopyType& t : cache.types)
    if (t.name == name) return cache.last = &t;
  Registry::Factory f = registry.factory(name);
  if (!f) return nullptr;
  const std::size_t size = registry.size_of(name);
  cache.types.push_back({name, f, size, size > 0});
  return cache.last = &cache.types.back();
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
    GameObject* to = create_object_named(*this, *impl_, from.name(), root ? "" : "(Clone)", it.parent);
    if (!root) root = to;
    objects.add(&from, to);
    tree.emplace_back(&from, to);
    EA::tag(*to).assign(from.tag());
    const Transform& ft = from.transform();
    EA::set_local_quiet(to->transform(), ft.local_position(), ft.local_rotation(), ft.local_scale());
    const auto& kids = EA::children(const_cast<Transform&>(ft));
    // Room for the whole list at once, not grown one element at a time.
    EA::components(*to).reserve(from.components().size());
    EA::children(to->transform()).reserve(kids.size());
    for (const auto& c : from.components()) {
      CopyType* type = copy_type(*c);
      std::unique_ptr<Component> made = type ? type->make() : nullptr;
      if (!made) platform_check_failed("copy of an unregistered component type", c->type_name());
      Component* copy = add_component(*to, std::move(made));
      EA::enabled(*copy) = c->enabled();
      components.add(c.get(), copy);
      pairs.push_back({c.get(), copy, type});
    }
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({&(*k)->game_object(), to});
  }
  objects.seal();
  components.seal();
  // Activity after the tree stands, so active-in-hierarchy comes out right below.
  for (auto& [from, to] : tree)
    if (!from->active_self()) set_active(*to, false);

  // Fields straight from the original where the type allows, else through one
  // recording buffer for every component of every copy (its room stays).
  static thread_local Recorder rec;
  for (auto& [from, to, type] : pairs) {
    if (type->direct) {
      DirectCopy direct(*from, *to, type->size, *this, objects, components, type->name);
      to->reflect(direct);
      if (!direct.failed()) continue;
      type->direct = false;  // and the recording below writes every field again
    }
    rec.reset();
    const_cast<Component*>(from)->reflect(rec);
    Player play(rec, *this, objects, components, from->type_name());
    to->reflect(play);
    play.finish();
  }

  if (world_placement) {
    // As Transform::set_position and then set_rotation, with the parent's world
    // values worked out once for both.
    Transform& t = root->transform();
    Vec3 p = world_placement->position;
    Quat q = world_placement->rotation;
    if (const Transform* par = t.parent()) {
      const Quat inverse = par->rotation().inverse();
      const Vec3 d = inverse * (p - par->position());
      const Vec3 s = par->lossy_scale();
      auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
      p = {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
      q = inverse * q;
    }
    t.set_local_position(p);
    t.set_local_rotation(q);
  }
  batch.commit();
  return root;
}

}  // namespace engine
