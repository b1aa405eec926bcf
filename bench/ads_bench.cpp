// The cost of the local ad network in a headless frame of the shipped Game
// scene: without it, with it idle, and with a load always under way. The
// counters "median_us" and "mean_us" time the frame alone (step_frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_system.h"
#include "engine/app/engine_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log_buffer.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/services/settings_store.h"
#include "engine/ui/ui_input.h"
#include "game/ads/tz_google_admob.h"
#include "game/game_types.h"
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

// The headless executable's world with the Game scene loaded and started,
// with or without the local ad network.
struct GameScene {
  engine::AdNetwork network{engine::AdClocking::Frames};
  engine::AdSystem ads{network};
  engine::InputSystem input;
  engine::UiInput ui;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio{nullptr, "benchmark"};
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::SceneLoader> loader;
  bool ok = false;

  GameScene(int hard_level, bool with_ads) {
    register_types_once();
    engine::types().reset_statics();
    engine::seed_random(7);
    engine::current_settings().clear();
    settings::set_int("CurrentLevel", hard_level);
    PlayerController::Mode = true;
    world = std::make_unique<engine::World>();
    world->set_renders(false);
    world->add_system(&input);
    if (with_ads) world->add_system(&ads);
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

// Hard level 12 with the character running (put back before the first wall so
// it never dies), as game_frame_bench's running frame. Modes: 0 without the ad
// network, 1 with it idle (both adverts loaded), 2 with a load always under way
// (each answered interstitial is replaced by a new request at once, so every
// frame checks for an answer, and one in 15 delivers it and runs its handler).
void BM_RunningFrameWithAds(benchmark::State& state) {
  const int mode = int(state.range(0));
  engine::set_log_echo(false);
  GameScene g(12, mode > 0);
  auto* start = g.get<Button>("/Canvas/StartUI/StartButton");
  auto* pc = g.get<PlayerController>("/Player");
  if (!g.ok || !start || !pc) {
    state.SkipWithError("the Game scene did not load");
    return;
  }
  // The first requests go out a second after start; both are answered 15 frames later.
  for (int i = 0; i < 90; ++i) g.world->step_frame(kFrame);
  if (mode > 0 && !g.network.video_loaded()) {
    state.SkipWithError("the first adverts did not load");
    return;
  }
  auto* admob = scene::find_first<Tz_GoogleAdmob>();
  start->click();
  for (int i = 0; i < 10; ++i) g.world->step_frame(kFrame);
  Transform& player = pc->game_object().transform();
  std::vector<double> us;
  us.reserve(1 << 16);
  long answered = 0;
  for (auto _ : state) {
    if (player.position().z > 60) {
      state.PauseTiming();
      player.set_position({-0.5f, 0.5f, 1});
      state.ResumeTiming();
    }
    if (mode == 2 && g.network.loads_in_flight() == 0) {
      admob->RequestInterstitial();
      ++answered;
    }
    auto t0 = std::chrono::steady_clock::now();
    g.world->step_frame(kFrame);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    engine::clear_log();
  }
  if (GameController::IsGameOver) state.SkipWithError("the character died");
  double sum = 0;
  for (double u : us) sum += u;
  state.counters["mean_us"] = us.empty() ? 0 : sum / double(us.size());
  std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
  state.counters["median_us"] = us.empty() ? 0 : us[us.size() / 2];
  state.counters["loads"] = double(answered);
}
BENCHMARK(BM_RunningFrameWithAds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
