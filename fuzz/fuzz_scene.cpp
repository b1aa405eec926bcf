// Scene files, with every engine and game component type known: parsed and
// prepared (every field read, every reference, template and asset checked) as a
// load does before it touches the running scene. Templates come from the real
// assets/ folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/assets/json_file.h"
#include "engine/assets/scene_builder.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "game/game_types.h"

namespace {

struct Setup {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::SceneLoader> loader;
  Setup() {
    TypeRegistry& r = engine::types();
    engine::register_engine_types(r);
    register_game_types(r);
    world = std::make_unique<engine::World>();
    loader = std::make_unique<engine::SceneLoader>(*world);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  std::string text(reinterpret_cast<const char*>(data), size);
  auto json = engine::parse_json_text(text, "scenes/Fuzz.json");
  if (!json) {
    (void)json.error().text();
    return 0;
  }
  auto doc = std::make_shared<engine::FileDoc>(engine::FileDoc{"scenes/Fuzz.json", std::move(json.value())});
  engine::TemplateStore& templates = setup.loader->templates();
  auto desc = engine::parse_scene(doc, "Fuzz", templates.doc_context());
  if (!desc) {
    (void)desc.error().text();
    return 0;
  }
  std::vector<const engine::ObjectDesc*> roots;
  for (const auto& o : desc->roots) roots.push_back(&o);
  auto tree = engine::prepare(roots, false, templates);
  if (!tree) (void)tree.error().text();
  return 0;
}
