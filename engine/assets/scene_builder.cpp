/*
 * Builds a PreparedTree that mirrors the object descriptions, then turns it into world objects.
 * prepare() makes the component instances, links the "./" scopes and runs read_fields() with a
 * checking TreeRefs; build() creates the objects and runs read_fields() again with assign set, to
 * write the handles. Both passes walk the same nodes and component instances, so the descriptions
 * and the tree's vectors must stay in place from the first step to the last. Errors travel up as
 * optional values, and the first one stops the walk.
 */
#include "engine/assets/scene_builder.h"

#include <filesystem>
#include <unordered_map>

#include "engine/assets/asset_checks.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/field_reader.h"
#include "engine/assets/json_file.h"
#include "engine/assets/template_store.h"
#include "engine/core/engine_access.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// An error with no file or place: whoever knows the field that was being read can fill them in,
// and check_asset_fields() tells such errors by their empty file.
LoadError problem(const char* id, std::string message) {
  return LoadError{id, "", "", std::move(message), ""};
}

// Fills `out` and its subtree depth first, stopping at the first component type the registry
// cannot make. Components keep the order of the description, which read_fields() and create() rely
// on to match them by index.
std::optional<LoadError> make(const ObjectDesc& d, PreparedObject& out, PreparedTree& tree) {
  out.desc = &d;
  ++tree.object_count;
  for (const ComponentDesc& c : d.components) {
    std::unique_ptr<Component> instance = types().make(c.type);
    if (!instance)
      return LoadError{"unknown_type", c.file->path, c.pointer + "/type",
                       "unknown component type \"" + c.type + "\"", ""};
    // The plain pointer is kept beside the owning one because create() gives the ownership away,
    // while the second pass still needs to reach the instance.
    out.components.push_back(instance.get());
    out.owned.push_back(std::move(instance));
    ++tree.component_count;
  }
  // Sized once, before recursing: scopes and the name index later hold pointers to these elements,
  // which growing the vector would invalidate.
  out.children.resize(d.children.size());
  for (std::size_t i = 0; i < d.children.size(); ++i)
    if (auto e = make(d.children[i], out.children[i], tree)) return e;
  return std::nullopt;
}

// Gives each node the nearest scope root at or above it. With a template instance Car holding
// another instance Wheel, Car's own parts get Car, while Wheel and its parts get Wheel; a scene
// object outside any instance gets nullptr.
void set_scopes(PreparedObject& o, PreparedObject* scope) {
  if (o.desc->scope_root) scope = &o;
  o.scope = scope;
  for (auto& c : o.children) set_scopes(c, scope);
}

// Resolves the texts of references against the prepared tree. While preparing
// it only checks (component types are checked on the free instances); once the
// objects are built it writes the real handles.
class TreeRefs : public RefResolver {
 public:
  TreeRefs(PreparedTree& tree, TemplateStore* templates) : tree_(tree), templates_(templates) {}
  // The object whose fields are being read, which decides where "./" starts. read_fields() must
  // set it before each object's components are read.
  PreparedObject* current = nullptr;
  bool assign = false;

  // Locates the node in both passes, but leaves `out` alone while checking, since node->built is
  // still null then.
  std::optional<LoadError> object(const std::string& path, ObjectRef& out) override {
    PreparedObject* node = nullptr;
    if (auto e = locate(path, node)) return e;
    if (assign) out = ObjectRef(node->built);
    return std::nullopt;
  }

  // Takes "PATH#TYPE" or just "PATH". The split is at the last '#', so "/a#b#Body" means type Body
  // on the object "/a#b". Without a type, the first component that `out` accepts is taken.
  std::optional<LoadError> component(const std::string& text, ComponentRefBase& out) override {
    std::size_t hash = text.rfind('#');
    std::string path = hash == std::string::npos ? text : text.substr(0, hash);
    std::string type = hash == std::string::npos ? "" : text.substr(hash + 1);
    PreparedObject* node = nullptr;
    if (auto e = locate(path, node)) return e;
    if (!type.empty()) {
      for (Component* c : node->components) {
        if (type != c->type_name()) continue;
        // Unlike object(), this assigns in the checking pass too: the return value is the type
        // test. The first component with the given type name settles the result, and later ones
        // are not tried.
        if (!out.assign(c))
          return problem("wrong_type", "the field takes a " + std::string(out.expected_type()) + ", and " +
                                           type + " is not one");
        return std::nullopt;
      }
      return problem("dangling_reference", "\"" + path + "\" has no " + type);
    }
    for (Component* c : node->components)
      if (out.assign(c)) return std::nullopt;
    return problem("dangling_reference",
                   "\"" + path + "\" has no component that is a " + std::string(out.expected_type()));
  }

  std::optional<LoadError> template_ref(const std::string& path, TemplateRef& out) override {
    if (!templates_) return problem("missing_template", "no template store");
    // Loading here makes a broken template fail during prepare(), before any object of this tree
    // exists.
    if (auto status = templates_->load(path); !status) return status.error();
    out.path = path;
    return std::nullopt;
  }

  std::optional<LoadError> asset(const std::string& path, const char* kind) override {
    if (LoadStatus s = check_asset_path(path, kind); !s) return s.error();
    std::string file = asset_file(path);
    auto missing = [&] {
      return problem("missing_asset", "no " + std::string(kind) + " file \"" + path + "\" (" + file + ")");
    };
    // A kind with its own check has its missing_file error reworded as missing_asset, so that a
    // missing file reads the same for all kinds; other errors pass through unchanged. Kinds
    // without a check need only a regular file.
    if (has_asset_check(kind)) {
      auto e = check_asset(kind, path);
      if (e && e->id == "missing_file") return missing();
      return e;
    }
    // The error_code overload does not throw; a failed lookup counts as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return missing();
    return std::nullopt;
  }

 private:
  // Walks a path one name at a time. "/Car/Door" picks the root Car, leaves "Door" as the rest,
  // then looks among Car's children. "./Door" starts at the current scope instead, and "." is the
  // scope itself. `out` is written only on success.
  std::optional<LoadError> locate(const std::string& path, PreparedObject*& out) const {
    std::string_view rest;
    PreparedObject* at = nullptr;
    if (path == "." || path.starts_with("./")) {
      if (!current || !current->scope)
        return problem("dangling_reference",
                       "\"" + path + "\": \"./\" paths are for the parts of a template");
      at = current->scope;
      // "." has one character to skip and "./" has two, so both leave an empty rest and the loop
      // below does not run.
      rest = std::string_view(path).substr(path.size() > 1 ? 2 : 1);
    } else if (path.starts_with("/")) {
      if (tree_.is_template)
        return problem("dangling_reference",
                       "\"" + path + "\": a template refers to its own parts with \"./\" paths");
      rest = std::string_view(path).substr(1);
      std::string_view first = rest.substr(0, rest.find('/'));
      at = named(nullptr, tree_.roots, first);
      if (!at) return problem("dangling_reference", "no object at \"" + path + "\"");
      rest = first.size() < rest.size() ? rest.substr(first.size() + 1) : std::string_view();
    } else {
      return problem("dangling_reference",
                     "\"" + path + "\" is not a path: start it with \"/\" (or \"./\" inside a template)");
    }
    while (!rest.empty()) {
      std::string_view name = rest.substr(0, rest.find('/'));
      PreparedObject* child = named(at, at->children, name);
      if (!child)
        return problem("dangling_reference", "no object at \"" + path + "\" (\"" + at->desc->name +
                                                 "\" has no child \"" + std::string(name) + "\")");
      at = child;
      rest = name.size() < rest.size() ? rest.substr(name.size() + 1) : std::string_view();
    }
    out = at;
    return std::nullopt;
  }

  // The first of `siblings` called `name`. Long sibling lists (scene roots, holders
  // of many objects) get an index on first use.
  PreparedObject* named(const PreparedObject* parent, std::vector<PreparedObject>& siblings,
                        std::string_view name) const {
    // Short lists are scanned directly, which avoids building a map for each small parent.
    if (siblings.size() <= 8) {
      for (auto& o : siblings)
        if (o.desc->name == name) return &o;
      return nullptr;
    }
    // Roots are indexed under the null parent. try_emplace keeps the first of several objects with
    // the same name, just as the scan above does. The keys are views of names held by the
    // descriptions, so those must outlive the index.
    auto [it, fresh] = index_.try_emplace(parent);
    if (fresh)
      for (auto& o : siblings) it->second.try_emplace(o.desc->name, &o);
    auto found = it->second.find(name);
    return found == it->second.end() ? nullptr : found->second;
  }

  PreparedTree& tree_;
  TemplateStore* templates_;
  mutable std::unordered_map<const PreparedObject*, std::unordered_map<std::string_view, PreparedObject*>>
      index_;  // null in the second pass, which reads only object references
};

// The files that a component's asset fields name (a controller, a model), each
// checked where the field names it.
std::optional<LoadError> check_asset_fields(const ComponentDesc& d, TreeRefs& refs) {
  for (const AssetField& f : asset_fields_of(d.type)) {
    auto it = d.fields->find(f.field);
    if (it == d.fields->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
    auto e = refs.asset(it->get<std::string>(), f.kind.c_str());
    if (!e) continue;
    std::string place = pointer_child(d.pointer, f.field);
    // An error without a file arose from this field, so it is placed here. One that already names
    // a file lies inside the asset, so its place is kept and this field is added as the point of
    // use.
    if (e->file.empty()) {
      e->file = d.file->path;
      e->place = place;
    } else {
      e->used_at += " (used at " + d.file->path + ": " + place + ")";
    }
    return e;
  }
  return std::nullopt;
}

// Reads every component's fields (or, once built, its references).
std::optional<LoadError> read_fields(PreparedObject& o, TreeRefs& refs) {
  refs.current = &o;
  for (std::size_t i = 0; i < o.components.size(); ++i) {
    const ComponentDesc& d = o.desc->components[i];
    JsonFieldReader reader(*d.fields, d.file->path, d.pointer, d.type, refs);
    // In the second pass the reader is limited to references, so values read by prepare() are not
    // read again.
    reader.set_refs_only(refs.assign);
    o.components[i]->reflect(reader);
    if (auto status = reader.finish(); !status) return status.error();
    if (!refs.assign)
      if (auto e = check_asset_fields(d, refs)) return e;
  }
  for (auto& c : o.children)
    if (auto e = read_fields(c, refs)) return e;
  return std::nullopt;
}

// Creates the parent before its children, since each child is created under it, and records the
// object in o.built for the reference pass.
void create(World& world, PreparedObject& o, GameObject* parent, bool is_template) {
  const ObjectDesc& d = *o.desc;
  GameObject* obj =
      is_template ? world.create_template_object(d.name, parent) : world.create_object(d.name, parent);
  o.built = obj;
  obj->set_tag(d.tag);
  EngineAccess::set_local_quiet(obj->transform(), d.position, d.rotation, d.scale);
  if (!d.active) obj->set_active(false);
  for (std::size_t i = 0; i < o.owned.size(); ++i) {
    // Disabled before it joins, so the batch's commit never enables it.
    if (!d.components[i].enabled) EngineAccess::enabled(*o.owned[i]) = false;
    world.add_component(*obj, std::move(o.owned[i]));
  }
  // The moved-from pointers are all null by now; o.components still lists the instances.
  o.owned.clear();
  for (auto& c : o.children) create(world, c, obj, is_template);
}

}  // namespace

// Each step finishes for the whole tree before the next starts. A reference may point to an object
// or component further on in the file, so all nodes, instances and scopes must exist before any
// field is read.
LoadResult<std::unique_ptr<PreparedTree>> prepare(const std::vector<const ObjectDesc*>& roots,
                                                  bool is_template, TemplateStore& templates) {
  auto tree = std::make_unique<PreparedTree>();
  tree->is_template = is_template;
  tree->roots.resize(roots.size());
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (auto e = make(*roots[i], tree->roots[i], *tree)) return *e;
  for (auto& r : tree->roots) set_scopes(r, nullptr);
  TreeRefs refs(*tree, &templates);
  for (auto& r : tree->roots)
    if (auto e = read_fields(r, refs)) return *e;
  return tree;
}

std::vector<GameObject*> build(World& world, PreparedTree& tree) {
  std::vector<GameObject*> roots;
  for (auto& r : tree.roots) {
    create(world, r, nullptr, tree.is_template);
    roots.push_back(r.built);
  }
  // No template store is needed, because template fields were settled in prepare(). All roots are
  // created before this pass, so a reference from the first root to the last finds a built object.
  TreeRefs refs(tree, nullptr);
  refs.assign = true;
  for (auto& r : tree.roots)
    if (auto e = read_fields(r, refs))  // prepare() checked all of it: the file cannot be at fault
      platform_check_failed("scene references failed after checking", e->text().c_str());
  return roots;
}

}  // namespace engine
