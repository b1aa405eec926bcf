#pragma once
// The parsed form of scene and template files, before any object exists.
//
// Reading a file into descriptions checks everything that does not need the
// component types' fields: the shape of the file, object keys, transforms,
// component type names, and template instances (expanded in place). Fields are
// checked when the objects are built (scene_builder.h). Descriptions point into
// their file's JSON, which they keep alive.

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/load_error.h"
#include "platform/math.h"

namespace engine {

struct FileDoc {
  std::string path;  // as shown in errors
  nlohmann::json json;
};

struct ComponentDesc {
  std::string type;
  bool enabled = true;
  const nlohmann::json* fields = nullptr;  // the component's object in `file`
  std::string pointer;
  std::shared_ptr<const FileDoc> file;
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string pointer;
  std::shared_ptr<const FileDoc> file;
  // Template roots (of a template file, or an instance in a scene) are the
  // objects that "./" paths below them are relative to.
  bool scope_root = false;
  std::string template_path;  // for instances: "prefabs/Wall.json"
};

struct SceneDesc {
  std::string name;  // "Game"
  std::shared_ptr<const FileDoc> file;
  Vec3 gravity{0, -9.81f, 0};
  std::vector<ObjectDesc> roots;
};

// What parsing needs from outside: whether a component type exists, and the
// description of a template (for instances), loaded through the template store.
struct DocContext {
  std::function<bool(const std::string& type)> type_known;
  // Returns the template's root description or the error that loading it gave.
  std::function<LoadResult<const ObjectDesc*>(const std::string& path)> template_desc;
};

// The most objects and colliders one scene or template file may make, the
// copies of its template instances included.
inline constexpr std::size_t kMaxFileObjects = 2048;
inline constexpr std::size_t kMaxFileColliders = 512;

LoadResult<SceneDesc> parse_scene(std::shared_ptr<const FileDoc> file, std::string name,
                                  const DocContext& ctx);
// A template file: one object, which becomes a scope root.
LoadResult<ObjectDesc> parse_template(std::shared_ptr<const FileDoc> file, const DocContext& ctx);

}  // namespace engine
