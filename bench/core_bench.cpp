// Costs of the engine core: a frame over many objects, and template copies.

#include <benchmark/benchmark.h>

#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace {

class EmptyUpdate : public Component {
  GR_COMPONENT(EmptyUpdate)
 public:
  void update() override {}
};

// A part of a level object: a few fields and a reference to its root.
class Part : public Component {
  GR_COMPONENT(Part)
 public:
  float speed = 1;
  int level = 0;
  Vec3 offset{};
  ObjectRef root;
  void reflect(Reflector& r) override {
    r.value("speed", speed);
    r.value("level", level);
    r.value("offset", offset);
    r.value("root", root);
  }
};

void BM_FrameWith1000EmptyUpdates(benchmark::State& state) {
  engine::World world;
  engine::types().component<EmptyUpdate>();
  for (int i = 0; i < 1000; ++i) {
    GameObject* o = world.create_object("Cube" + std::to_string(i));
    world.add_component(*o, std::make_unique<EmptyUpdate>());
  }
  world.step_frame(1.0f / 60);  // starts
  for (auto _ : state) world.step_frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000EmptyUpdates);

struct Templates : engine::TemplateSource {
  GameObject* root = nullptr;
  GameObject* template_root(std::string_view, std::string&) override { return root; }
};

// Copies a 50-object template (a root, 7 rows of 7 parts) and destroys the copy;
// destroyed copies are reclaimed by a frame every 64 copies.
void BM_Copy50ObjectTemplate(benchmark::State& state) {
  engine::World world;
  engine::types().component<Part>();
  Templates source;
  world.set_template_source(&source);
  source.root = world.create_template_object("Wall");
  for (int row = 0; row < 7; ++row) {
    GameObject* r = world.create_template_object("Row", source.root);
    for (int i = 0; i < 6; ++i) {
      GameObject* cube = world.create_template_object("Cube", r);
      auto* p = static_cast<Part*>(world.add_component(*cube, std::make_unique<Part>()));
      p->root = source.root;
      p->offset = {float(i), float(row), 0};
    }
  }
  const TemplateRef ref{"prefabs/Wall.json"};
  int n = 0;
  for (auto _ : state) {
    GameObject* copy = scene::instantiate(ref, Vec3{0, 0, float(n)}, Quat::identity());
    benchmark::DoNotOptimize(copy);
    world.destroy(copy);
    if (++n % 64 == 0) world.step_frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Copy50ObjectTemplate);

}  // namespace

BENCHMARK_MAIN();
