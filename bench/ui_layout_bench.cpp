// Cost of laying out a game HUD (the renderer does it every frame) and of a
// frame of touches on it (hit testing through the same layout).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_input.h"
#include "platform/ui.h"

namespace {

template <class T>
T* add(engine::World& w, GameObject* o) {
  return static_cast<T*>(w.add_component(*o, std::make_unique<T>()));
}

GameObject* panel(engine::World& w, const std::string& name, GameObject* parent, Vec2 amin, Vec2 amax,
                  Vec2 size) {
  GameObject* o = w.create_object(name, parent);
  auto* rt = add<RectTransform>(w, o);
  rt->anchor_min = amin;
  rt->anchor_max = amax;
  rt->size_delta = size;
  return o;
}

// Four panels of eight widgets each (a text, an image or a button), about the
// size of the game's start screen, HUD, pause and death screens together.
void build_hud(engine::World& w) {
  GameObject* canvas = w.create_object("Canvas");
  add<Canvas>(w, canvas);
  for (int p = 0; p < 4; ++p) {
    GameObject* screen = panel(w, "Panel" + std::to_string(p), canvas, {0, 0}, {1, 1}, {});
    for (int i = 0; i < 8; ++i) {
      GameObject* e =
          panel(w, "E" + std::to_string(i), screen, {0.1f * i, 0.8f}, {0.1f * i, 0.8f}, {120, 80});
      if (i % 3 == 0)
        add<Text>(w, e)->set_text("000");
      else if (i % 3 == 1)
        add<Image>(w, e);
      else
        add<Button>(w, e);
    }
  }
}

void BM_LayoutHud(benchmark::State& state) {
  engine::World world;
  build_hud(world);
  std::vector<engine::UiElement> out;
  for (auto _ : state) {
    engine::layout_ui(540, 960, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["elements"] = double(out.size());
}
BENCHMARK(BM_LayoutHud);

void BM_TouchFrameOnHud(benchmark::State& state) {
  engine::World world;
  build_hud(world);
  engine::UiInput ui;
  Touch t;
  t.position = {270, 480};
  t.phase = TouchPhase::Stationary;
  std::vector<Touch> touches{t};
  for (auto _ : state) ui.handle_touches(touches, 540, 960);
}
BENCHMARK(BM_TouchFrameOnHud);

}  // namespace

BENCHMARK_MAIN();
