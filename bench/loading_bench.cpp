// The loading screen, offline (the game scene is let through at once): the real
// time from opening the loading screen to the game scene in place, the frames
// the loading screen ran meanwhile, and the longest of them (the frame that
// builds the game scene on the main thread), on the shipped assets.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/services/reachability.h"
#include "engine/services/settings_store.h"
#include "game/game_types.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

void register_once() {
  static bool registered = false;
  if (registered) return;
  TypeRegistry& r = engine::types();
  engine::register_engine_types(r);
  register_game_types(r);
  registered = true;
}

void BM_LoadingScreenToGameOffline(benchmark::State& state) {
  register_once();
  engine::set_assets_dir(GR_ASSETS_DIR);
  engine::force_reachability(false);
  double frames = 0, longest_ms = 0;
  for (auto _ : state) {
    engine::types().reset_statics();
    engine::current_settings().clear();
    engine::seed_random(1);
    auto world = std::make_unique<engine::World>();
    engine::PhysicsSystem physics;
    engine::InputSystem input;
    world->add_system(&physics);
    world->add_system(&input);
    auto loader = std::make_unique<engine::SceneLoader>(*world);

    const auto start = Clock::now();
    if (auto status = loader->load_now("Loading"); !status) {
      state.SkipWithError(status.error().text().c_str());
      break;
    }
    int n = 0;
    double longest = 0;
    while (world->scene_name() != "Game" && n < 100000) {
      const auto t0 = Clock::now();
      world->step_frame(kDt);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      ++n;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (world->scene_name() != "Game") {
      state.SkipWithError("the game scene never came");
      break;
    }
    state.SetIterationTime(seconds);
    frames += n;
    longest_ms = std::max(longest_ms, longest);

    state.PauseTiming();
    loader.reset();
    world.reset();
    state.ResumeTiming();
  }
  engine::force_reachability(std::nullopt);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["longest_frame_ms"] = longest_ms;
}
BENCHMARK(BM_LoadingScreenToGameOffline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
