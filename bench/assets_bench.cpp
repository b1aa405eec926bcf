// Costs of scene files: loading a scene of 1,000 objects, and dumping it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets_dir.h"
#include "engine/assets/dump.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace {

// Stands for a level object's game component: a few fields and references.
class Body : public Component {
  GR_COMPONENT(Body)
 public:
  int level = 0;
  float speed = 1;
  Vec3 offset{};
  Color tint{};
  std::string label;
  // The keys have to match the ones thousand_objects() writes, since the loader fills these fields
  // from that text.
  void reflect(Reflector& r) override {
    r.value("level", level);
    r.value("speed", speed);
    r.value("offset", offset);
    r.value("tint", tint);
    r.value("label", label);
  }
};

class Link : public Component {
  GR_COMPONENT(Link)
 public:
  ObjectRef target;
  ComponentRef<Body> body;
  void reflect(Reflector& r) override {
    r.value("target", target);
    r.value("body", body);
  }
};

// 100 groups of a root and 9 children; every object has a Body and a Link to
// its group's root.
std::string thousand_objects() {
  std::string s = R"({"settings": {"gravity": [0, -25, 0]}, "objects": [)";
  for (int g = 0; g < 100; ++g) {
    std::string root = "/Group " + std::to_string(g);
    // Writes an object without its closing brace, so the caller can add a "children" list to a
    // root or close a part at once. The references are text: in group 3 the target is "/Group 3"
    // and the body "/Group 3#Body", the path and then the component's type.
    auto object = [&](const std::string& name, int i) {
      return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(i) +
             R"(, 0, 1.5], "rotation": [0, 90, 0]}, "components": [{"type": "Body", "level": )" +
             std::to_string(i) +
             R"(, "speed": 2.5, "offset": [1, 2, 3], "tint": "#ff8000", "label": "part"}, {"type": "Link", "target": ")" +
             root + R"(", "body": ")" + root + R"(#Body"}])";
    };
    s += (g ? "," : "") + object("Group " + std::to_string(g), g) + R"(, "children": [)";
    for (int c = 0; c < 9; ++c) s += (c ? "," : "") + object("Part " + std::to_string(c), c) + "}";
    s += "]}";
  }
  return s + "]}";
}

struct Files {
  Files() {
    // mkdtemp() replaces the XXXXXX in place, so the pattern has to be a writable string; the
    // unique name keeps runs side by side apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "gr-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/scenes/Thousand.json") << thousand_objects();
    std::ofstream(dir + "/scenes/Empty.json") << R"({"objects": []})";
    // The folder and both types are set before a benchmark makes its loader, which needs them to
    // find the scene file and to turn the names "Body" and "Link" into components.
    engine::set_assets_dir(dir);
    engine::types().component<Body>();
    engine::types().component<Link>();
  }
  ~Files() { std::filesystem::remove_all(dir); }
  std::string dir;
};

void BM_LoadSceneOf1000Objects(benchmark::State& state) {
  Files files;
  engine::World world;
  engine::SceneLoader loader(world);
  for (auto _ : state) {
    if (!loader.load_now("Thousand")) state.SkipWithError("load refused");
    // Emptying the scene is kept off the clock, so the timed part is the load of the 1,000 objects
    // and not the removal of the last ones.
    state.PauseTiming();
    if (!loader.load_now("Empty")) state.SkipWithError("load refused");
    world.step_frame(1.0f / 60);  // reclaims the old scene
    state.ResumeTiming();
  }
  state.counters["objects"] = 1000;
}
BENCHMARK(BM_LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

void BM_DumpOf1000Objects(benchmark::State& state) {
  Files files;
  engine::World world;
  engine::SceneLoader loader(world);
  if (!loader.load_now("Thousand")) state.SkipWithError("load refused");
  world.step_frame(1.0f / 60);
  std::size_t bytes = 0;
  // The world does not change between passes, so the size kept from the last dump stands for them
  // all.
  for (auto _ : state) bytes = engine::dump_json(world, {"*"}).size();
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DumpOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
