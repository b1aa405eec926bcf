/*
 * Turns the JSON of one scene or template file into plain descriptions, stopping at the first
 * error. parse_scene and parse_template each make a Parser for the file; its object() recurses
 * through the children, and the small checkers return an error or nullopt, so an error passes
 * straight up. A template instance starts as a copy of the template's description, which the keys
 * beside "template" then override or extend. The Parser also keeps a running count of what the
 * file makes, so an oversized file is refused part way through.
 */
#include "engine/assets/scene_doc.h"

#include <initializer_list>

#include "engine/assets/json_file.h"
#include "engine/assets/value_codec.h"

namespace engine {
namespace {

using json = nlohmann::json;

bool is_collider(const std::string& type) { return type.ends_with("Collider"); }

// What one file may make, template instances included: every object and every
// collider costs the loader, the physics and each frame, and a few megabytes of
// JSON could otherwise ask for more than the game can build in minutes.
struct Made {
  std::size_t objects = 0, colliders = 0;
  void add(const ObjectDesc& o) {
    ++objects;
    for (const ComponentDesc& c : o.components) colliders += is_collider(c.type);
    for (const ObjectDesc& child : o.children) add(child);
  }
};

struct Parser {
  // Shared, because the descriptions copy this pointer and so keep alive the JSON that their
  // `fields` point into.
  std::shared_ptr<const FileDoc> file;
  const DocContext& ctx;
  // Mutable because the parsing methods are const but still count. The whole recursion shares it,
  // so the limits hold for the file and not for one branch.
  mutable Made made{};

  // The limits themselves are allowed: 2048 objects pass and the 2049th is refused. Callers count
  // first and check right after, before they parse any further.
  std::optional<LoadError> over_limits(const std::string& pointer) const {
    if (made.objects > kMaxFileObjects)
      return error("bad_value", pointer,
                   "the file makes more than " + std::to_string(kMaxFileObjects) + " objects (the limit)");
    if (made.colliders > kMaxFileColliders)
      return error(
          "bad_value", pointer,
          "the file makes more than " + std::to_string(kMaxFileColliders) + " colliders (the limit)");
    return std::nullopt;
  }

  LoadError error(const char* id, const std::string& pointer, std::string message) const {
    return LoadError{id, file->path, pointer, std::move(message), ""};
  }

  std::optional<LoadError> expect_object(const json& j, const std::string& pointer, const char* what) const {
    if (j.is_object()) return std::nullopt;
    return error("wrong_type", pointer,
                 std::string("expected ") + what + " (a JSON object), got " + brief(j));
  }

  // `j` must be an object already (expect_object comes first), since it.key() is valid only there.
  // An unknown key is refused and not skipped, so a misspelt "postion" can't silently leave the
  // default in place.
  std::optional<LoadError> only_keys(const json& j, const std::string& pointer, const char* what,
                                     std::initializer_list<const char*> keys) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (known) continue;
      std::string list;
      for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      return error("unknown_field", pointer_child(pointer, it.key()),
                   "unknown field \"" + it.key() + "\" of " + what + " (known: " + list + ")");
    }
    return std::nullopt;
  }

  // An absent key is no error and leaves `out` as it was: the default in a new description, or the
  // template's value in an instance.
  template <class T, class Decode>
  std::optional<LoadError> field(const json& j, const std::string& pointer, const char* key, T& out,
                                 Decode decode) const {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (auto p = decode(*it, out)) return error(p->id, pointer_child(pointer, key), p->message);
    return std::nullopt;
  }

  std::optional<LoadError> transform(const json& j, const std::string& pointer, ObjectDesc& o) const {
    if (auto e = expect_object(j, pointer, "a transform")) return e;
    if (auto e = only_keys(j, pointer, "a transform", {"position", "rotation", "scale"})) return e;
    auto vec = [](const json& v, Vec3& out) { return decode(v, out); };
    if (auto e = field(j, pointer, "position", o.position, vec)) return e;
    if (auto e = field(j, pointer, "rotation", o.rotation,
                       [](const json& v, Quat& q) { return decode_euler(v, q); }))
      return e;
    if (auto e = field(j, pointer, "scale", o.scale, vec)) return e;
    return std::nullopt;
  }

  std::optional<LoadError> components(const json& j, const std::string& pointer, ObjectDesc& o) const {
    if (!j.is_array())
      return error("wrong_type", pointer, "expected an array of components, got " + brief(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
      const json& c = j[i];
      std::string p = pointer_child(pointer, i);
      if (auto e = expect_object(c, p, "a component")) return e;
      auto type = c.find("type");
      if (type == c.end()) return error("missing_field", p, "a component needs a \"type\"");
      if (!type->is_string())
        return error("wrong_type", pointer_child(p, "type"), "expected a type name, got " + brief(*type));
      ComponentDesc d;
      d.type = type->get<std::string>();
      if (!ctx.type_known(d.type))
        return error("unknown_type", pointer_child(p, "type"), "unknown component type \"" + d.type + "\"");
      if (auto e = field(c, p, "enabled", d.enabled, [](const json& v, bool& b) { return decode(v, b); }))
        return e;
      // Only "type" and "enabled" are read here. The other fields stay in the file's JSON for
      // prepare(), which is why a component gets no only_keys check.
      d.fields = &c;
      d.pointer = p;
      d.file = file;
      if (is_collider(d.type)) {
        ++made.colliders;
        if (auto e = over_limits(p)) return e;
      }
      // Goes after the components the template brought, so an instance can add to them but not
      // replace or remove them.
      o.components.push_back(std::move(d));
    }
    return std::nullopt;
  }

  LoadResult<ObjectDesc> object(const json& j, const std::string& pointer) const {
    if (auto e = expect_object(j, pointer, "an object")) return *e;
    if (auto e = only_keys(j, pointer, "an object",
                           {"name", "tag", "active", "transform", "components", "children", "template"}))
      return *e;
    ObjectDesc o;
    auto tmpl = j.find("template");
    if (tmpl != j.end()) {
      std::string tp = pointer_child(pointer, "template");
      if (!tmpl->is_string()) return error("wrong_type", tp, "expected a template path, got " + brief(*tmpl));
      auto loaded = ctx.template_desc(tmpl->get<std::string>());
      if (!loaded) {
        // An error without a file means the template wasn't found, so the "template" key here
        // becomes its place. Otherwise the error already points into the template's file, and each
        // level of nesting appends its own "used at", innermost first.
        LoadError e = loaded.error();
        if (e.file.empty()) {
          e.file = file->path;
          e.place = tp;
        } else {
          e.used_at += " (used at " + file->path + ": " + tp + ")";
        }
        return e;
      }
      o = *loaded.value();
      o.scope_root = true;
      o.template_path = tmpl->get<std::string>();
      // Counts all that the copy brings, its root included, since none of it passes through
      // object() in this file. With a template of four objects and no colliders, 512 instances
      // fill the 2048 objects and the 513th is refused.
      made.add(o);
      if (auto e = over_limits(tp)) return *e;
    } else {
      auto name = j.find("name");
      if (name == j.end()) return error("missing_field", pointer, "an object needs a \"name\"");
      ++made.objects;
      if (auto e = over_limits(pointer)) return *e;
    }
    auto text = [](const json& v, std::string& s) { return decode(v, s); };
    if (auto e = field(j, pointer, "name", o.name, text)) return *e;
    if (auto e = field(j, pointer, "tag", o.tag, text)) return *e;
    if (auto e = field(j, pointer, "active", o.active, [](const json& v, bool& b) { return decode(v, b); }))
      return *e;
    // The root of an instance belongs to its place in this file, while the components and children
    // copied from the template keep the template's file and pointer.
    o.pointer = pointer;
    o.file = file;
    if (auto t = j.find("transform"); t != j.end())
      if (auto e = transform(*t, pointer_child(pointer, "transform"), o)) return *e;
    if (auto c = j.find("components"); c != j.end())
      if (auto e = components(*c, pointer_child(pointer, "components"), o)) return *e;
    if (auto c = j.find("children"); c != j.end()) {
      std::string cp = pointer_child(pointer, "children");
      if (!c->is_array()) return error("wrong_type", cp, "expected an array of objects, got " + brief(*c));
      for (std::size_t i = 0; i < c->size(); ++i) {
        auto child = object((*c)[i], pointer_child(cp, i));
        if (!child) return child.error();
        o.children.push_back(std::move(child.value()));
      }
    }
    return o;
  }
};

}  // namespace

LoadResult<SceneDesc> parse_scene(std::shared_ptr<const FileDoc> file, std::string name,
                                  const DocContext& ctx) {
  Parser p{file, ctx};
  const json& j = file->json;
  if (auto e = p.expect_object(j, "", "a scene")) return *e;
  if (auto e = p.only_keys(j, "", "a scene", {"settings", "objects"})) return *e;
  SceneDesc scene;
  scene.name = std::move(name);
  scene.file = file;
  if (auto s = j.find("settings"); s != j.end()) {
    if (auto e = p.expect_object(*s, "/settings", "the settings")) return *e;
    if (auto e = p.only_keys(*s, "/settings", "the settings", {"gravity"})) return *e;
    if (auto e = p.field(*s, "/settings", "gravity", scene.gravity,
                         [](const json& v, Vec3& g) { return decode(v, g); }))
      return *e;
  }
  auto objects = j.find("objects");
  if (objects == j.end()) return p.error("missing_field", "", "a scene needs \"objects\"");
  if (!objects->is_array())
    return p.error("wrong_type", "/objects", "expected an array of objects, got " + brief(*objects));
  for (std::size_t i = 0; i < objects->size(); ++i) {
    auto o = p.object((*objects)[i], pointer_child("/objects", i));
    if (!o) return o.error();
    scene.roots.push_back(std::move(o.value()));
  }
  return scene;
}

LoadResult<ObjectDesc> parse_template(std::shared_ptr<const FileDoc> file, const DocContext& ctx) {
  Parser p{file, ctx};
  auto o = p.object(file->json, "");
  if (!o) return o;
  // object() sets this only for instances, so the root of a template file that is a plain object
  // gets it here.
  o->scope_root = true;
  return o;
}

}  // namespace engine
