#pragma once
// Turns descriptions (scene_doc.h) into objects, in two steps.
//
// prepare(): makes every component as a free instance (no object, no hooks),
// fills its fields from the file and checks every reference against the
// description tree, loading the templates that fields name. Everything that can
// be wrong with a file is found here, before the world is touched.
//
// build(): creates the objects (scene objects inside the caller's batch, or
// template objects), hands them the prepared components and fills the
// references with real handles. It cannot fail on file content.
//
// Main thread (templates are built on the way).

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/load_error.h"
#include "engine/assets/scene_doc.h"
#include "platform/component.h"

namespace engine {

class TemplateStore;
class World;

struct PreparedObject {
  const ObjectDesc* desc = nullptr;
  std::vector<std::unique_ptr<Component>> owned;  // until build() hands them over
  std::vector<Component*> components;             // same instances, in order
  std::vector<PreparedObject> children;
  PreparedObject* scope = nullptr;  // what "./" paths start from (nullptr: none)
  GameObject* built = nullptr;
};

struct PreparedTree {
  std::vector<PreparedObject> roots;
  bool is_template = false;
  std::size_t object_count = 0;
  std::size_t component_count = 0;
};

// `roots` must outlive the result. A template tree has one root.
LoadResult<std::unique_ptr<PreparedTree>> prepare(const std::vector<const ObjectDesc*>& roots,
                                                  bool is_template, TemplateStore& templates);

// Creates the tree's objects in `world`: scene roots (call inside a batch), or a
// template tree. Returns the roots.
std::vector<GameObject*> build(World& world, PreparedTree& tree);

}  // namespace engine
