// A headless frame of a bonus level of the shipped Game scene: 300 stars
// spinning and collected, the magnet's sphere pulling them in, the character
// running at double speed (run loop, score, screen flow, camera, physics).
// The budget is a median of 30 microseconds per frame, printed beside the bare
// Bullet step of the same colliders. Also the level advance of the Game scene
// with its stars and power-ups, into a bonus level (budget: 1 millisecond) and
// into a normal one (0.5 milliseconds).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/bare_bullet_mirror.h"
#include "bench/frame_times.h"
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
#include "game/level/map_creator.h"
#include "game/pickups/magnet.h"
#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct BonusLevel {
  engine::World world;
  engine::PhysicsSystem physics;
  engine::InputSystem input;
  engine::SceneLoader* loader = nullptr;
  Magnet* magnet = nullptr;
  int stars = 0;
  bool ok = false;

  explicit BonusLevel(bool magnet_on, int level = 5) {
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
    engine::set_assets_dir(GR_ASSETS_DIR);
    input.set_screen_size(540, 960);
    world.add_system(&physics);
    world.add_system(&input);
    settings::set_int("CurrentLevelEasy", level);  // 5 % 6 == 5: a bonus level
    loader = new engine::SceneLoader(world);
    auto status = loader->load_now("Game");
    if (!status) {
      std::fprintf(stderr, "%s\n", status.error().text().c_str());
      return;
    }
    world.step_frame(kDt);
    auto* mc = scene::find("/EndWall")->get_component<MapCreator>();
    if (mc->StarsParent) stars = mc->StarsParent->transform().child_count();
    // A magnet pickup off the character's way, on for the whole run.
    GameObject* pickup = scene::instantiate(mc->PowerUps[0], {3.5f, 0.5f, -40}, Quat::identity(), nullptr);
    magnet = pickup->get_component<Magnet>();
    world.step_frame(kDt);
    if (magnet_on) {
      magnet->_magnetTime = 1e9f;
      magnet->MagnetOn();
    }
    scene::find("/Canvas/StartUI/StartButton")->get_component<Button>()->click();
    world.step_frame(kDt);
    ok = magnet && Magnet::MagnetOff != magnet_on;
  }
  ~BonusLevel() { delete loader; }
};

// The engine's frame and, in the same loop, the bare Bullet world of the same
// colliders stepped as many times as the frame stepped (see BareBulletMirror).
void BM_BonusLevelFrame(benchmark::State& state) {
  BonusLevel s(state.range(0) != 0);
  if (!s.ok) {
    state.SkipWithError("the bonus level did not load");
    return;
  }
  GameObject* player_object = scene::find("/Player");
  Transform& player = player_object->transform();
  const float end = scene::find("/EndWall")->transform().position().z;
  BareBulletMirror bare(s.world, player_object, 60);
  FrameTimes times;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.world.step_frame(kDt);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < s.world.clock().steps_last_frame; ++i) bare.step(engine::Clock::kFixedStep);
    auto t2 = std::chrono::steady_clock::now();
    times.add(t1 - t0, t2 - t1);
    // Keep running the level: back to the start before the end wall.
    if (player.position().z > end - 40) {
      player.set_position({-0.5f, 0.5f, 10});
      bare.reset_runner({-0.5f, 0.5f, 10});
    }
  }
  times.report(state);
  state.counters["stars"] = s.stars;
  state.counters["objects"] = double(s.world.live_object_count());
  state.counters["bare_objects"] = double(bare.objects());
  state.counters["magnet_on"] = Magnet::MagnetOff ? 0 : 1;
}
// Argument: the magnet on (1, the budgeted case) or off (0, for comparison).
BENCHMARK(BM_BonusLevelFrame)
    ->ArgName("magnet")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(iterations_from_env)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The finish's own NextLevel (respawn, counter stored, clearing and both builds)
// into the level given, again and again: 5 and 11 are bonus levels of 300 stars,
// 4 and 10 normal ones (Easy mode).
void BM_GameLevelAdvance(benchmark::State& state) {
  const int into = int(state.range(0));
  BonusLevel s(false, into);
  if (!s.ok) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  auto* finish = scene::find("/EndWall")->get_component<GameController>();
  for (auto _ : state) {
    state.PauseTiming();
    GameController::GlobalCurLevelEasy = into - 1;
    state.ResumeTiming();
    finish->call_method("NextLevel");
    state.PauseTiming();
    s.world.step_frame(kDt);  // destroyed objects are reclaimed at the end of a frame
    state.ResumeTiming();
  }
  auto* mc = scene::find("/EndWall")->get_component<MapCreator>();
  state.counters["stars"] = mc->StarsParent ? mc->StarsParent->transform().child_count() : 0;
  state.counters["objects"] = double(s.world.live_object_count());
}
BENCHMARK(BM_GameLevelAdvance)
    ->ArgName("into")
    ->Arg(5)
    ->Arg(11)
    ->Arg(4)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(iterations_from_env)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
