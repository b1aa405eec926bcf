// The game's own share of a headless frame: a level with the character running
// (run loop, controls, score, screen flow, camera, physics), and a level advance
// (clearing plus both builds), on the small run scene of the game's tests.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/app/engine_types.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/services/settings_store.h"
#include "game/game_types.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct RunScene {
  engine::World world;
  engine::PhysicsSystem physics;
  engine::InputSystem input;
  engine::SceneLoader* loader = nullptr;
  bool ok = false;

  RunScene() {
    static bool registered = false;
    if (!registered) {
      TypeRegistry& r = engine::types();
      engine::register_engine_types(r);
      register_game_types(r);
      registered = true;
    }
    engine::types().reset_statics();
    engine::current_settings().clear();
    engine::seed_random(1);
    engine::set_assets_dir(std::string(GR_ASSETS_DIR) + "/../tests/game/fixtures");
    world.add_system(&physics);
    world.add_system(&input);
    loader = new engine::SceneLoader(world);
    auto status = loader->load_now("Run");
    if (!status) {
      std::fprintf(stderr, "%s\n", status.error().text().c_str());
      return;
    }
    world.step_frame(kDt);
    auto* button = scene::find("/Canvas/StartUI/StartButton")->get_component<Button>();
    button->click();
    world.step_frame(kDt);
    ok = true;
  }
  ~RunScene() { delete loader; }
};

void BM_RunningFrame(benchmark::State& state) {
  RunScene s;
  if (!s.ok) {
    state.SkipWithError("the run scene did not load");
    return;
  }
  Transform& player = scene::find("/Player")->transform();
  for (auto _ : state) {
    s.world.step_frame(kDt);
    // Keep running the level: back before the end wall is reached.
    if (player.position().z > 900) player.set_position({-0.5f, 0.5f, 10});
  }
  state.counters["objects"] = double(s.world.live_object_count());
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LevelAdvance(benchmark::State& state) {
  RunScene s;
  if (!s.ok) {
    state.SkipWithError("the run scene did not load");
    return;
  }
  auto* finish = scene::find("/EndWall")->get_component<GameController>();
  PlayerController::Mode = true;  // Hard: ten walls and more on every level
  for (auto _ : state) {
    finish->call_method("NextLevel");
    state.PauseTiming();
    s.world.step_frame(kDt);  // destroyed walls are reclaimed at the end of a frame
    if (GameController::GlobalCurLevel > 60) GameController::GlobalCurLevel = 1;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelAdvance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
