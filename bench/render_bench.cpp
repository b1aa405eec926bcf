// Rendering at 540 x 960 (run under Xvfb with Mesa's software renderer, e.g.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1280x24" build/.../render_bench
// ): frames per second and draw calls of a game-like frame (300 background cubes,
// 60 stars, walls, the floor, the character and a HUD), and the time from exec to
// the first frame on screen.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_gl.h"
#include "bench/frame_times.h"
#include "engine/ads/ad_network.h"
#include "engine/ads/ad_system.h"
#include "engine/app/engine_types.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/desktop/sdl_window.h"
#include "engine/gather/frame_gather.h"
#include "engine/gather/ui_gather.h"
#include "engine/physics/physics_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/services/settings_store.h"
#include "examples/example_types.h"
#include "game/game_types.h"
#include "game/progression/game_controller.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

long long monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000ll + ts.tv_nsec;
}

// One frame of each side, kept out of line so a profiler can count just them
// (valgrind --tool=callgrind --toggle-collect='*frame_of_the_game*' with
// LP_NUM_THREADS=0).
// The game's frame steps the world first (`step`; nothing for benchmarks that
// draw one world as it stands).
[[gnu::noinline]] void frame_of_the_game(engine::Renderer& renderer, engine::Window& window,
                                         const std::function<void()>& step = {}) {
  if (step) step();
  renderer.draw_scene();
  window.swap();
  glFinish();
}
[[gnu::noinline]] void frame_of_the_bare_program(BareGl& bare) {
  bare.draw();
  bare.swap();
  glFinish();
}

long long thread_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (long long)ts.tv_sec * 1000000000ll + ts.tv_nsec;
}

template <class T>
T* add(engine::World& w, GameObject* o) {
  return static_cast<T*>(w.add_component(*o, std::make_unique<T>()));
}

GameObject* thing(engine::World& w, const char* name, Vec3 p, Vec3 s, const char* mesh, Color c) {
  GameObject* o = w.create_object(name);
  o->transform().set_local_position(p);
  o->transform().set_local_scale(s);
  auto* r = add<MeshRenderer>(w, o);
  r->set_mesh(mesh);
  r->set_color(c);
  return o;
}

GameObject* widget(engine::World& w, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* o = w.create_object("W", parent);
  auto* rt = add<RectTransform>(w, o);
  rt->anchor_min = rt->anchor_max = anchor;
  rt->anchored_position = pos;
  rt->size_delta = size;
  return o;
}

// A normal level as the player sees it, plus the in-game HUD.
void build_level(engine::World& w) {
  GameObject* cam = w.create_object("Main Camera");
  cam->transform().set_local_position({-0.5f, 6, -9});
  cam->transform().set_local_rotation(Quat::euler(22, 0, 0));
  add<Camera>(w, cam)->background = {0.62f, 0.85f, 0.98f, 1};
  GameObject* sun = w.create_object("Sun");
  sun->transform().set_local_rotation(Quat::euler(50, -30, 0));
  add<Light>(w, sun);

  thing(w, "Floor", {0, -0.5f, 500}, {8, 1, 1000}, "cube", {0.8f, 0.75f, 1, 1});
  thing(w, "Player", {-0.5f, 0.5f, 0}, {1, 1, 1}, "models/demo_grumlet.json", {1, 1, 1, 1});
  // 14 walls 30 units apart, each a row of cubes with one gap.
  for (int i = 0; i < 14; ++i)
    for (int lane = 0; lane < 8; ++lane)
      if (lane != i % 8)
        thing(w, "Wall", {float(lane) - 3.5f, 0.75f, 30.0f + 30.0f * float(i)}, {1, 1.5f, 1}, "cube",
              {0.95f, 0.45f, 0.4f, 1});
  // 60 stars in runs along the lanes.
  for (int i = 0; i < 60; ++i)
    thing(w, "Star", {float(i % 3) * 2 - 2.5f, 1, 8.0f + float(i) * 2.5f}, {0.8f, 0.8f, 0.8f},
          "models/star.json", {1, 1, 1, 1});
  // 300 background cubes on both sides.
  for (int i = 0; i < 300; ++i) {
    float side = i % 2 ? 1.0f : -1.0f;
    float s = 0.6f + float(i % 5) * 0.35f;
    thing(w, "Cube", {side * (7 + float(i * 7 % 23)), float(i * 13 % 11) - 3, float(i) * 1.3f}, {s, s, s},
          "cube", {0.6f + 0.4f * float(i % 3) / 2, 0.7f, 0.9f - 0.3f * float(i % 4) / 3, 1});
  }

  GameObject* canvas = w.create_object("Canvas");
  add<Canvas>(w, canvas);
  auto text = [&](Vec2 anchor, Vec2 pos, const char* s, int size) {
    auto* t = add<Text>(w, widget(w, canvas, anchor, pos, {500, 120}));
    t->set_text(s);
    t->font_size = size;
    t->outline = true;
  };
  text({0.5f, 1}, {0, -120}, "12345", 90);
  text({0, 1}, {220, -120}, "LEVEL 3", 50);
  text({1, 1}, {-220, -120}, "57", 60);
  auto* pause = add<Image>(w, widget(w, canvas, {1, 1}, {-90, -260}, {120, 120}));
  pause->shape = ImageShape::Circle;
  GameObject* bar = widget(w, canvas, {0.5f, 1}, {0, -260}, {700, 36});
  add<Image>(w, bar)->shape = ImageShape::Rounded;
  GameObject* fill = widget(w, bar, {0, 0}, {0, 0}, {0, 0});
  fill->get_component<RectTransform>()->anchor_max = {0.4f, 1};
  add<Image>(w, fill)->color = {1, 0.8f, 0.2f, 1};
}

struct Session {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  std::string error;
  // `keep_still_world` off: the world is drawn every frame, as while running,
  // though the benchmark draws the same world again and again.
  bool open(int msaa = -1, bool keep_still_world = true) {
    engine::WindowDesc d;
    d.vsync = false;
    window = engine::Window::create(d, &error);
    if (!window) return false;
    engine::RendererDesc rd;
    rd.msaa_samples = msaa;
    rd.keep_still_world = keep_still_world;
    renderer = engine::Renderer::create(*window, rd, &error);
    return renderer != nullptr;
  }
};

void register_types() {
  engine::register_engine_types(engine::types());
  ::register_game_types(engine::types());
  ::register_example_types(engine::types());
}

void BM_GameFrame(benchmark::State& state) {
  register_types();
  engine::World world;
  build_level(world);
  Session s;
  if (!s.open(int(state.range(0)), false)) {
    state.SkipWithError(("no window (run under xvfb-run): " + s.error).c_str());
    return;
  }
  for (int i = 0; i < 10; ++i) {  // warm caches: meshes uploaded, glyphs rasterised
    s.renderer->draw_scene();
    s.window->swap();
  }
  for (auto _ : state) {
    s.renderer->draw_scene();
    s.window->swap();
  }
  glFinish();
  const engine::RenderStats& st = s.renderer->stats();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["instances"] = st.mesh_instances;
  state.counters["triangles"] = double(st.triangles);
  state.counters["ui_quads"] = st.ui_quads;
  state.counters["msaa"] = st.msaa_samples;
}
// The argument is the renderer's multisampling: -1 the game's choice (none on a
// software rasteriser), 4 forced on.
BENCHMARK(BM_GameFrame)->Arg(-1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// The game's own scene a second into a run (the level built, the HUD up),
// drawn again and again as it stands (every frame in full, as while running).
// The argument: 1 as shipped, 0 with the background cubes hidden (what the
// scenery costs, in the same run).
void BM_GameScene(benchmark::State& state) {
  register_types();
  engine::types().reset_statics();  // each run starts the game afresh, on the same level
  engine::seed_random(1);
  engine::World world;
  engine::PhysicsSystem physics;
  world.add_system(&physics);
  engine::SceneLoader loader(world);
  Session s;
  if (!s.open(-1, false)) {
    state.SkipWithError(("no window (run under xvfb-run): " + s.error).c_str());
    return;
  }
  if (auto status = loader.load_now("Game"); !status) {
    state.SkipWithError(status.error().text().c_str());
    return;
  }
  for (int i = 0; i < 20; ++i) world.step_frame(1.0f / 60);
  if (GameObject* start = scene::find("/Canvas/StartUI/StartButton"))
    if (auto* b = start->get_component<Button>()) b->click();
  for (int i = 0; i < 60; ++i) world.step_frame(1.0f / 60);
  if (state.range(0) == 0)
    if (GameObject* background = scene::find("BackgroundParent")) background->set_active(false);
  for (int i = 0; i < 10; ++i) {
    s.renderer->draw_scene();
    s.window->swap();
  }
  for (auto _ : state) {
    s.renderer->draw_scene();
    s.window->swap();
  }
  glFinish();
  const engine::RenderStats& st = s.renderer->stats();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["instances"] = st.mesh_instances;
  state.counters["triangles"] = double(st.triangles);
  state.counters["ui_quads"] = st.ui_quads;
}
BENCHMARK(BM_GameScene)
    ->ArgName("background")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

// The advert screen: the Game scene a second into a run with a rewarded
// video's house advert in front (the world paused behind it), drawn through
// the renderer's frame phase as the game draws it.
void BM_AdvertScreen(benchmark::State& state) {
  register_types();
  engine::types().reset_statics();
  engine::AdNetwork network(engine::AdClocking::Frames);
  engine::World world;
  engine::PhysicsSystem physics;
  engine::AdSystem ads(network);
  world.add_system(&ads);
  world.add_system(&physics);
  engine::SceneLoader loader(world);
  Session s;
  if (!s.open()) {
    state.SkipWithError(("no window (run under xvfb-run): " + s.error).c_str());
    return;
  }
  if (auto status = loader.load_now("Game"); !status) {
    state.SkipWithError(status.error().text().c_str());
    return;
  }
  for (int i = 0; i < 20; ++i) world.step_frame(1.0f / 60);
  if (GameObject* start = scene::find("/Canvas/StartUI/StartButton"))
    if (auto* b = start->get_component<Button>()) b->click();
  for (int i = 0; i < 80 && !network.video_loaded(); ++i) world.step_frame(1.0f / 60);
  network.show_video();
  world.step_frame(1.0f / 60);
  if (!network.in_front()) {
    state.SkipWithError("no advert in front");
    return;
  }
  for (int i = 0; i < 10; ++i) {
    s.renderer->render(world);
    s.window->swap();
  }
  for (auto _ : state) {
    s.renderer->render(world);
    s.window->swap();
  }
  glFinish();
  const engine::RenderStats& st = s.renderer->stats();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["ui_quads"] = st.ui_quads;
}
BENCHMARK(BM_AdvertScreen)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// The floor under every number above: clearing the window and showing it, with
// nothing drawn (what the driver and the X server cost per frame).
void BM_EmptyFrame(benchmark::State& state) {
  register_types();
  engine::World world;
  Session s;
  if (!s.open()) {
    state.SkipWithError(("no window (run under xvfb-run): " + s.error).c_str());
    return;
  }
  for (auto _ : state) {
    s.renderer->draw_scene();
    s.window->swap();
  }
  glFinish();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.renderer->stats().draw_calls;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The CPU side of a frame alone, no window needed: walking the scene into
// batches and laying out and gathering the HUD.
void BM_GatherLevel(benchmark::State& state) {
  register_types();
  engine::World world;
  build_level(world);
  engine::ModelLibrary library(engine::assets_dir());
  engine::FrameDraws frame;
  engine::Font font;
  std::string error;
  if (!font.load(engine::default_font_path(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<engine::UiElement> ui;
  std::vector<engine::UiQuad> quads;
  for (auto _ : state) {
    engine::gather_frame(library, 540, 960, frame);
    engine::layout_ui(540, 960, ui);
    engine::gather_ui(ui, font, nullptr, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["instances"] = frame.mesh_instances;
}
BENCHMARK(BM_GatherLevel)->Unit(benchmark::kMicrosecond);

// The game's own screens as the player sees them, each frame timed beside a
// frame of the bare SDL2 + GL program (bench/bare_gl.h) in the same loop: the
// start screen (0), a run a second in (1), the death screen (2), the win screen
// (3), a run half-way through the level (4), a bonus level (Easy 5) a second in
// (5), the pause screen (6); the second argument 0 hides the background cubes
// (what the scenery costs, in the same run), the third 0 draws the world in
// full every frame (what keeping a still world saves, in the same run). A
// frame of the game is what the player's frame is: the world stepped by 1/60 s,
// drawn and shown, so what moves on a screen moves here too (a run is set
// back every 100 frames, to run the same stretch without reaching a wall).
// Counters: fps, bare_fps and their ratio (at least 1 on every screen but the
// running ones is the budget); kept and layered, the share of frames whose
// world was laid back whole or under what moves (see KeptWorld), frame_kept of
// those whose whole frame was. With GR_BENCH_SHOTS=DIR set, each screen is also
// saved as DIR/screen-S-background-B-keep-K.png after the warm-up, to compare
// the look of two builds.
void BM_ScreenVsBare(benchmark::State& state) {
  register_types();
  engine::types().reset_statics();
  engine::current_settings().clear();
  engine::seed_random(3);
  engine::World world;
  engine::PhysicsSystem physics;
  world.add_system(&physics);
  engine::SceneLoader loader(world);
  Session s;
  if (!s.open(-1, state.range(2) != 0)) {
    state.SkipWithError(("no window (run under xvfb-run): " + s.error).c_str());
    return;
  }
  SDL_GLContext engine_context = SDL_GL_GetCurrentContext();
  // A returning player's level 1: the tutorial done, so nothing stops the run.
  const int screen = int(state.range(0));
  settings::set_int("CurrentLevel", 1);
  settings::set_int("currentlevel", 1);
  settings::set_int("CurrentLevelEasy", screen == 5 ? 5 : 1);
  if (auto status = loader.load_now("Game"); !status) {
    state.SkipWithError(status.error().text().c_str());
    return;
  }
  auto click = [](const char* path) {
    if (GameObject* o = scene::find(path))
      if (auto* b = o->get_component<Button>()) return b->click(), true;
    return false;
  };
  for (int i = 0; i < 20; ++i) world.step_frame(1.0f / 60);
  if (screen > 0) click("/Canvas/StartUI/StartButton");
  for (int i = 0; i < 60; ++i) world.step_frame(1.0f / 60);
  if (screen == 2) {
    // Straight on into the first wall, then the death screen's first second.
    for (int i = 0; i < 3000 && !GameController::IsGameOver; ++i) world.step_frame(1.0f / 60);
    for (int i = 0; i < 60; ++i) world.step_frame(1.0f / 60);
    if (!GameController::IsGameOver) {
      state.SkipWithError("the character did not die");
      return;
    }
  }
  if (screen == 3) {
    // Set down just before the end wall, into it, then the win screen's first second.
    GameObject* player = scene::find("/Player");
    GameObject* end = scene::find("/EndWall");
    GameObject* win = scene::find_including_inactive("/Canvas/WinUI");
    if (!player || !end || !win) {
      state.SkipWithError("no character, end wall or win screen in the scene");
      return;
    }
    player->transform().set_position({-0.5f, 0.5f, end->transform().position().z - 5});
    for (int i = 0; i < 200 && !win->active_self(); ++i) world.step_frame(1.0f / 60);
    for (int i = 0; i < 60; ++i) world.step_frame(1.0f / 60);
    if (!win->active_self()) {
      state.SkipWithError("the character did not reach the end wall");
      return;
    }
  }
  if (screen == 4) {
    // Set down half-way to the end wall, then a second on from there.
    GameObject* player = scene::find("/Player");
    GameObject* end = scene::find("/EndWall");
    if (!player || !end) {
      state.SkipWithError("no character or end wall in the scene");
      return;
    }
    player->transform().set_position({-0.5f, 0.5f, end->transform().position().z * 0.5f});
    for (int i = 0; i < 60; ++i) world.step_frame(1.0f / 60);
  }
  if (screen == 6 && !click("/Canvas/GameUI/PauseButton")) {
    state.SkipWithError("no pause button");
    return;
  }
  if (state.range(1) == 0)
    if (GameObject* background = scene::find("BackgroundParent")) background->set_active(false);
  BareGl bare;
  std::string error;
  if (!bare.open(540, 960, &error)) {
    state.SkipWithError(("the bare program did not start: " + error).c_str());
    return;
  }
  GameObject* player = scene::find("/Player");
  const Vec3 run_from = player ? player->transform().position() : Vec3{};
  long frames = 0;
  const std::function<void()> step = [&] {
    if ((screen == 1 || screen == 4 || screen == 5) && player && ++frames % 100 == 0)
      player->transform().set_position(run_from);
    world.step_frame(1.0f / 60);
  };
  auto engine_frame = [&] {
    SDL_GL_MakeCurrent(static_cast<engine::SdlWindow&>(*s.window).sdl_window(), engine_context);
    step();
    s.renderer->draw_scene();
    s.window->swap();
    glFinish();
  };
  for (int i = 0; i < 10; ++i) {  // warm: meshes uploaded, glyphs and pictures made
    engine_frame();
    bare.make_current();
    bare.draw();
    bare.swap();
    glFinish();
  }
  if (const char* dir = std::getenv("GR_BENCH_SHOTS")) {
    SDL_GL_MakeCurrent(static_cast<engine::SdlWindow&>(*s.window).sdl_window(), engine_context);
    s.renderer->draw_scene();
    const std::string path = std::string(dir) + "/screen-" + std::to_string(screen) + "-background-" +
                             std::to_string(state.range(1)) + "-keep-" + std::to_string(state.range(2)) +
                             ".png";
    if (!s.renderer->save_screenshot(path, error)) std::fprintf(stderr, "%s\n", error.c_str());
    s.window->swap();
  }
  using clock = std::chrono::steady_clock;
  clock::duration t_engine{}, t_bare{};
  long long cpu_engine = 0, cpu_bare = 0;
  long kept = 0, layered = 0, frames_kept = 0;
  for (auto _ : state) {
    SDL_GL_MakeCurrent(static_cast<engine::SdlWindow&>(*s.window).sdl_window(), engine_context);
    auto a = clock::now();
    long long ca = thread_cpu_ns();
    frame_of_the_game(*s.renderer, *s.window, step);
    long long cb = thread_cpu_ns();
    auto b = clock::now();
    bare.make_current();
    auto c = clock::now();
    long long cc = thread_cpu_ns();
    frame_of_the_bare_program(bare);
    long long cd = thread_cpu_ns();
    auto d = clock::now();
    t_engine += b - a;
    t_bare += d - c;
    cpu_engine += cb - ca;
    cpu_bare += cd - cc;
    kept += s.renderer->stats().world_kept;
    layered += s.renderer->stats().world_layered;
    frames_kept += s.renderer->stats().frame_kept;
  }
  SDL_GL_MakeCurrent(static_cast<engine::SdlWindow&>(*s.window).sdl_window(), engine_context);
  if ((screen == 2 && !GameController::IsGameOver) || (screen == 6 && game_time::time_scale() != 0)) {
    state.SkipWithError("the screen was left while it was measured");
    return;
  }
  const double n = double(state.iterations());
  const double engine_s = std::chrono::duration<double>(t_engine).count() / n;
  const double bare_s = std::chrono::duration<double>(t_bare).count() / n;
  const engine::RenderStats& st = s.renderer->stats();
  state.counters["fps"] = 1 / engine_s;
  state.counters["bare_fps"] = 1 / bare_s;
  state.counters["ratio"] = bare_s / engine_s;
  // With LP_NUM_THREADS=0 Mesa draws on this thread: its CPU time is the whole
  // cost of a frame, and holds still on a loaded machine where wall time does not.
  state.counters["cpu_ms"] = double(cpu_engine) / n / 1e6;
  state.counters["bare_cpu_ms"] = double(cpu_bare) / n / 1e6;
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["ui_quads"] = st.ui_quads;
  state.counters["instances"] = st.mesh_instances;
  state.counters["kept"] = double(kept) / n;
  state.counters["layered"] = double(layered) / n;
  state.counters["frame_kept"] = double(frames_kept) / n;
}
BENCHMARK(BM_ScreenVsBare)
    ->ArgNames({"screen", "background", "keep"})
    ->Args({0, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->Args({2, 1, 1})
    ->Args({2, 1, 0})
    ->Args({3, 1, 1})
    ->Args({3, 1, 0})
    ->Args({4, 1, 1})
    ->Args({5, 1, 1})
    ->Args({5, 0, 1})
    ->Args({6, 1, 1})
    ->Args({6, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply([](benchmark::internal::Benchmark* b) {
      // The death and win screens last five seconds of game time: 200 frames
      // of 1/60 s after their first second (take medians over repetitions).
      if (std::getenv("GR_BENCH_ITERATIONS"))
        iterations_from_env(b);
      else
        b->Iterations(200);
    });

// The child side of BM_StartToFirstFrame: a window, the renderer, the demo scene,
// one frame shown; prints the monotonic clock at that point.
int first_frame_child() {
  register_types();
  engine::World world;
  engine::SceneLoader loader(world);
  Session s;
  if (!s.open()) return 2;
  if (auto status = loader.load_now("Demo"); !status) {
    std::fprintf(stderr, "%s\n", status.error().text().c_str());
    return 3;
  }
  world.add_system(s.renderer.get());
  world.set_renders(true);
  world.step_frame(1.0f / 60);
  s.window->swap();
  glFinish();
  std::printf("%lld\n", monotonic_ns());
  std::fflush(stdout);
  world.remove_system(s.renderer.get());
  return 0;
}

// This benchmark program's own path, which runs the children; empty if unknown.
std::string own_program() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, size_t(n)) : std::string();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const std::string self = own_program();
  if (self.empty()) {
    state.SkipWithError("cannot find the benchmark program");
    return;
  }
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    long long t0 = monotonic_ns();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      execl(self.c_str(), self.c_str(), "--first-frame", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[64] = {};
    size_t got = 0;
    while (got < sizeof buf - 1) {
      ssize_t r = read(fds[0], buf + got, sizeof buf - 1 - got);
      if (r <= 0) break;
      got += size_t(r);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got == 0) {
      state.SkipWithError("the first-frame run failed (no display?)");
      return;
    }
    state.SetIterationTime(double(std::atoll(buf) - t0) / 1e9);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The bare program's first frame (the child side of BM_StartToFirstFrameVsBare):
// video, window, context, its two shaders and one frame; prints the clock then.
int bare_first_frame_child() {
  BareGl bare;
  if (!bare.open()) return 2;
  bare.draw();
  bare.swap();
  glFinish();
  std::printf("%lld\n", monotonic_ns());
  std::fflush(stdout);
  return 0;
}

// Starts `argv` with its stdout and `fd_for_child` on a pipe and returns the
// milliseconds from the fork to the first line on the pipe (-1: none). The child
// is stopped once it has answered.
double ms_to_first_line(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        bool via_fd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  long long t0 = monotonic_ns();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (!via_fd) dup2(fds[1], 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (via_fd) setenv("GR_FIRST_FRAME_FD", std::to_string(fds[1]).c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  size_t got = 0;
  while (got < sizeof buf - 1 && !std::memchr(buf, '\n', got)) {
    ssize_t r = read(fds[0], buf + got, sizeof buf - 1 - got);
    if (r <= 0) break;
    got += size_t(r);
  }
  close(fds[0]);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got == 0) return -1;
  return double(std::atoll(buf) - t0) / 1e6;
}

// Exec to the first frame of the real game (the loading screen, with sound when
// the machine has a device) beside the bare SDL2 + GL program, started one after
// the other in each iteration; medians of both and their ratio (budget: 1.1).
void BM_StartToFirstFrameVsBare(benchmark::State& state) {
  const std::string self = own_program();
  if (self.empty()) {
    state.SkipWithError("cannot find the benchmark program");
    return;
  }
  const std::string data = "/tmp/grumlet-bench-start-" + std::to_string(getpid());
  std::vector<double> game, bare;
  for (auto _ : state) {
    double g = ms_to_first_line({GR_GAME_PROGRAM, "--offline", "--data-dir", data}, {}, true);
    double b = ms_to_first_line({self, "--bare-first-frame"}, {}, false);
    if (g < 0 || b < 0) {
      state.SkipWithError("a first-frame run failed (no display?)");
      return;
    }
    game.push_back(g);
    bare.push_back(b);
    state.SetIterationTime(g / 1000);
  }
  std::string rm = "rm -rf '" + data + "'";
  if (std::system(rm.c_str()) != 0) {
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  state.counters["game_ms"] = median(game);
  state.counters["bare_ms"] = median(bare);
  state.counters["ratio"] = median(game) / median(bare);
}
BENCHMARK(BM_StartToFirstFrameVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Runs `args` to its end with stdout and stderr discarded and returns its peak
// resident memory in MB (-1: it failed).
double peak_resident_mb(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return double(usage.ru_maxrss) / 1024.0;  // KiB
}

// Peak resident memory of a windowed run of the game (the loading screen, then
// the start screen, 300 frames in all, with sound when a device opens) beside
// the bare SDL2 + GL program, one after the other in each iteration; medians of
// both and their ratio (budget: 110 MB against a bare program of about 100).
void BM_PeakMemoryVsBare(benchmark::State& state) {
  const std::string self = own_program();
  if (self.empty()) {
    state.SkipWithError("cannot find the benchmark program");
    return;
  }
  const std::string dir = "/tmp/grumlet-bench-memory-" + std::to_string(getpid());
  const std::string script = dir + ".play";
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fputs("wait 300\n", f);
    std::fclose(f);
  }
  std::vector<double> game, bare;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    double g =
        peak_resident_mb({GR_GAME_PROGRAM, "--data-dir", dir, "--window", "540x960", "--script", script});
    double b = peak_resident_mb({self, "--bare-first-frame"});
    if (g < 0 || b < 0) {
      state.SkipWithError("a memory run failed (no display?)");
      break;
    }
    game.push_back(g);
    bare.push_back(b);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::string rm = "rm -rf '" + dir + "' '" + script + "'";
  if (std::system(rm.c_str()) != 0) {
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  state.counters["game_mb"] = median(game);
  state.counters["bare_mb"] = median(bare);
  state.counters["ratio"] = median(bare) > 0 ? median(game) / median(bare) : 0;
}
BENCHMARK(BM_PeakMemoryVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) return first_frame_child();
  if (argc > 1 && std::strcmp(argv[1], "--bare-first-frame") == 0) return bare_first_frame_child();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
