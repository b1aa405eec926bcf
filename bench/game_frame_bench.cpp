// The shipped Game scene, headless, as the executable runs it: one frame of a
// normal level with the character running, and one level advance (the finish's
// own NextLevel: respawn, counter stored, clearing and both builds).
//
// The running frame: Hard level 12 (12 walls at spacing 75), the character
// running at the level's speed in the home lane. It is put back to the level's
// start before the first wall every couple of seconds so it never dies, while
// every wall of the level stays built and tinting. The median frame time is the
// counter "median_us"; beside it, in the same loop, the bare Bullet world of the
// same colliders steps as often as the frame did ("bare_us", "ratio").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet_mirror.h"
#include "bench/frame_times.h"
#include "engine/app/engine_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/services/settings_store.h"
#include "engine/ui/ui_input.h"
#include "game/game_types.h"
#include "game/level/map_creator.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void register_types_once() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = engine::types();
  engine::register_engine_types(r);
  register_game_types(r);
}

// The headless executable's world with the Game scene loaded and started.
struct GameScene {
  engine::InputSystem input;
  engine::UiInput ui;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio{nullptr, "benchmark"};
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::SceneLoader> loader;
  bool ok = false;

  explicit GameScene(int hard_level) {
    register_types_once();
    engine::types().reset_statics();
    engine::seed_random(7);
    engine::current_settings().clear();
    settings::set_int("CurrentLevel", hard_level);
    PlayerController::Mode = true;
    world = std::make_unique<engine::World>();
    world->set_renders(false);
    world->add_system(&input);
    world->add_system(&ui);
    world->add_system(&physics);
    world->add_system(&audio);
    loader = std::make_unique<engine::SceneLoader>(*world);
    ok = loader->load_now("Game").ok();
    if (ok) world->step_frame(kFrame);
  }
  ~GameScene() {
    loader.reset();
    world.reset();
  }
  template <class T>
  T* get(const char* path) {
    GameObject* o = scene::find_including_inactive(path);
    return o ? o->get_component<T>() : nullptr;
  }
};

void BM_RunningFrame(benchmark::State& state) {
  GameScene g(12);
  auto* start = g.get<Button>("/Canvas/StartUI/StartButton");
  auto* pc = g.get<PlayerController>("/Player");
  if (!g.ok || !start || !pc) {
    state.SkipWithError("the Game scene did not load");
    return;
  }
  start->click();
  for (int i = 0; i < 10; ++i) g.world->step_frame(kFrame);
  Transform& player = pc->game_object().transform();
  BareBulletMirror bare(*g.world, &pc->game_object(), pc->PlayerSpeed);
  FrameTimes times;
  for (auto _ : state) {
    if (player.position().z > 60) {
      state.PauseTiming();
      player.set_position({-0.5f, 0.5f, 1});
      bare.reset_runner({-0.5f, 0.5f, 1});
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    g.world->step_frame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < g.world->clock().steps_last_frame; ++i) bare.step(engine::Clock::kFixedStep);
    times.add(t1 - t0, std::chrono::steady_clock::now() - t1);
  }
  if (GameController::IsGameOver) state.SkipWithError("the character died");
  times.report(state);
  state.counters["objects"] = double(g.world->live_object_count());
  state.counters["bare_objects"] = double(bare.objects());
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond)->Apply(iterations_from_env);

// The busiest hazard level: Hard level 40 (18 walls at spacing 50) built from
// the hazard templates only, with a fire gantry just ahead of the start, so the
// character runs inside its emitters' triggers while they fire (put back to the
// start at z = 20, short of the first wall's creature) and every spinner,
// glider, rock and beam head of the level stays live. Beside it, the bare
// Bullet world of the same colliders steps as often as the frame did; its
// hazards (bodies too) stand still there, so "ratio" is what the game's frame costs
// over Bullet alone with the level's shapes.
void BM_HazardLevelFrame(benchmark::State& state) {
  GameScene g(40);
  auto* start = g.get<Button>("/Canvas/StartUI/StartButton");
  auto* pc = g.get<PlayerController>("/Player");
  auto* map = g.get<MapCreator>("/EndWall");
  if (!g.ok || !start || !pc || !map) {
    state.SkipWithError("the Game scene did not load");
    return;
  }
  std::vector<TemplateRef> hazards;
  for (const TemplateRef& t : map->walls)
    if (t.path.find("prefabs/hazards/") == 0) hazards.push_back(t);
  map->walls = hazards;
  map->createMap();
  scene::instantiate(TemplateRef{"prefabs/hazards/fire_gantry.json"}, {0, 0, 30}, Quat::identity());
  g.world->step_frame(kFrame);
  start->click();
  for (int i = 0; i < 10; ++i) g.world->step_frame(kFrame);
  Transform& player = pc->game_object().transform();
  BareBulletMirror bare(*g.world, &pc->game_object(), pc->PlayerSpeed, false);
  FrameTimes times;
  float died_at = -1;
  for (auto _ : state) {
    if (player.position().z > 20) {
      state.PauseTiming();
      player.set_position({-0.5f, 0.5f, 1});
      bare.reset_runner({-0.5f, 0.5f, 1});
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    g.world->step_frame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < g.world->clock().steps_last_frame; ++i) bare.step(engine::Clock::kFixedStep);
    times.add(t1 - t0, std::chrono::steady_clock::now() - t1);
    if (GameController::IsGameOver && died_at < 0) died_at = player.position().z;
  }
  if (died_at >= 0) {
    const std::string why = "the character died at z " + std::to_string(died_at);
    state.SkipWithError(why.c_str());
  }
  times.report(state);
  state.counters["objects"] = double(g.world->live_object_count());
  state.counters["bare_objects"] = double(bare.objects());
}
BENCHMARK(BM_HazardLevelFrame)->Unit(benchmark::kMicrosecond)->Apply(iterations_from_env);

void BM_LevelAdvance(benchmark::State& state) {
  GameScene g(12);
  auto* finish = g.get<GameController>("/EndWall");
  if (!g.ok || !finish) {
    state.SkipWithError("the Game scene did not load");
    return;
  }
  for (auto _ : state) {
    finish->call_method("NextLevel");
    state.PauseTiming();
    // Back to level 12, so every advance builds the same schedule row, and one
    // frame to reclaim the cleared level.
    GameController::GlobalCurLevel = 12;
    g.world->step_frame(kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelAdvance)->Unit(benchmark::kMicrosecond)->Apply(iterations_from_env);

}  // namespace

BENCHMARK_MAIN();
