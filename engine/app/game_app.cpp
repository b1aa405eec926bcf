#include "engine/app/game_app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <utility>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_system.h"
#include "engine/app/engine_types.h"
#include "engine/app/game_runtime.h"
#include "engine/app/game_script_host.h"
#include "engine/app/heap_tuning.h"
#include "engine/app/session_recorder.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/dump.h"
#include "engine/assets/json_file.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/platform.h"
#include "engine/backend/windowed_platform.h"
#include "engine/core/assert_handler.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_system.h"
#include "engine/render/renderer.h"
#include "engine/services/reachability.h"
#include "engine/services/settings_flush.h"
#include "engine/services/settings_store.h"
#include "engine/services/url_opener.h"
#include "engine/ui/ui_input.h"

namespace engine {

GameRuntime::GameRuntime() = default;
GameRuntime::~GameRuntime() = default;

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

// A session that ends in a fault leaves its recording so far where a player
// can find it and attach it to a report. Set while a run goes on.
std::function<void()> g_save_after_fault;
AssertHandler g_previous_assert_handler = nullptr;

[[noreturn]] void assert_handler_keeping_the_session(const char* what, const char* detail) {
  if (auto save = std::exchange(g_save_after_fault, nullptr)) save();  // once, even if saving checks
  AssertHandler next = g_previous_assert_handler ? g_previous_assert_handler : &default_assert_handler;
  next(what, detail);
  std::abort();  // a handler must not return
}

extern "C" void on_stop_signal(int sig) { g_stop_signal = sig; }

void register_types(const GameSetup& setup) {
  TypeRegistry& r = types();
  register_engine_types(r);
  if (setup.register_game_types) setup.register_game_types(r);
}

void report(const std::string& line) { std::fprintf(stderr, "grumlet-run: %s\n", line.c_str()); }

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Headless runs: fixed frame times, no window, no devices. Ctrl-C and SIGTERM end
// the run between frames, so the settings still reach the disk.
int run_headless(GameRuntime& rt, const Options& options, RunControl& control) {
  rt.audio = std::make_unique<AudioSystem>(nullptr, "headless run");
  rt.world->add_system(rt.audio.get());
  rt.world->add_system(rt.flush.get());
  rt.loader = std::make_unique<SceneLoader>(*rt.world);
  rt.loader->set_wait_for_reads(true);  // same script, same frames: loads land on a fixed frame
  if (int code = open_first_scene(rt, options, control); code != kExitOk) return code;

  g_stop_signal = 0;
  auto old_int = std::signal(SIGINT, on_stop_signal);
  auto old_term = std::signal(SIGTERM, on_stop_signal);
  const float dt = static_cast<float>(options.dt);
  RunControl::Next next = RunControl::Next::Done;
  while (!g_stop_signal && (next = control.next()) == RunControl::Next::Frame)
    run_frame(rt, control.frame_time().value_or(dt));
  std::signal(SIGINT, old_int);
  std::signal(SIGTERM, old_term);
  if (g_stop_signal) return 128 + g_stop_signal;
  if (next == RunControl::Next::Failed) {
    std::fprintf(stderr, "%s\n", control.error()->text().c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

void run_frame(GameRuntime& rt, float real_dt) {
  if (rt.recorder) rt.recorder->frame_time(real_dt);
  rt.world->step_frame(real_dt);
}

int open_first_scene(GameRuntime& rt, const Options& options, RunControl& control) {
  if (!control.run_before_load()) {
    std::fprintf(stderr, "%s\n", control.error()->text().c_str());
    return kExitFailure;
  }
  if (rt.begin_recording) rt.begin_recording();
  const std::string& asked = rt.first_scene.empty() ? options.scene : rt.first_scene;
  std::string scene = asked.empty() ? kLoadingScene : asked;
  std::error_code ec;
  if (asked.empty() && !std::filesystem::exists(scene_file(scene), ec)) {
    report("the loading scene " + scene_file(scene) +
           " does not exist yet; open a scene with --scene NAME (such as --scene Game)");
    return kExitFailure;
  }
  if (LoadStatus s = rt.loader->load_now(scene); !s) {
    std::fprintf(stderr, "%s\n", s.error().text().c_str());
    return kExitFailure;
  }
  // A scene refused later (the loading screen's load of the game scene, say) ends
  // the run the same way: status 1 with the file and the place, nothing of it run.
  rt.loader->set_error_report([&control](const LoadError& e) { control.fail(e); });
  return kExitOk;
}

namespace {

// The whole script is checked before anything starts: nullopt and a message when
// it is refused, an empty script when none was asked for.
std::optional<std::optional<PlayScript>> checked_script(const Options& options) {
  if (options.script.empty()) return std::optional<PlayScript>{};
  auto parsed = load_play_script(options.script);
  if (!parsed) {
    std::fprintf(stderr, "%s\n", parsed.error().text().c_str());
    return std::nullopt;
  }
  return std::optional<PlayScript>{std::move(parsed.value())};
}

// The process-wide state a run starts from: the settings store in its folder
// (returned; empty when there is none), dumps' view of it, the URL and
// reachability answers, the random seed and the registered types.
std::string set_up_process_state(const Options& options, const GameSetup& setup, SettingsStore& store,
                                 std::uint64_t& seed) {
  std::string folder = options.data_dir.empty() ? default_data_folder() : options.data_dir;
  if (folder.empty())
    report("no home folder to keep settings in; settings are kept in memory only");
  else
    store.open(folder);
  set_dump_settings_source([&store] { return settings_to_json(store.values()); });
  clear_opened_urls();

  if (options.online) force_reachability(*options.online);
  set_url_mode(options.headless ? UrlMode::Record : UrlMode::Spawn);
  // Windowed runs take a fresh seed; their recording says which.
  seed = options.seed ? *options.seed : options.headless ? 1 : std::random_device{}();
  seed_random(seed);
  register_types(setup);
  return folder;
}

// The world and its systems, in frame order: input, the recording of it, ad
// events, taps on the UI, physics. Sound and the settings flush join at the end
// of the frame, the scene loader when it is made, the renderer last.
void make_systems(GameRuntime& rt, const Options& options, SettingsStore& store, std::uint64_t seed) {
  rt.world = std::make_unique<World>();
  rt.world->set_renders(!options.headless);
  rt.input = std::make_unique<InputSystem>();
  rt.ui = std::make_unique<UiInput>();
  rt.physics = std::make_unique<PhysicsSystem>();
  rt.flush = std::make_unique<SettingsFlush>(store);
  // The ad network: loads answered on its worker, events delivered after the
  // input and before the UI's taps (which an advert in front holds back).
  rt.ad_network =
      std::make_unique<AdNetwork>(options.headless ? AdClocking::Frames : AdClocking::RealTime, seed);
  rt.ad_network->set_fill(options.ad_fill_always ? AdFill::Always : AdFill::Never);
  rt.ad_network->set_online_source([] { return internet_reachability() != Reachability::NotReachable; });
  rt.ads = std::make_unique<AdSystem>(*rt.ad_network);
  // The recording reads each frame's input right after the input system made it.
  rt.recorder = std::make_unique<SessionRecorder>(*rt.input);
  rt.world->add_system(rt.input.get());
  rt.world->add_system(rt.recorder.get());
  rt.world->add_system(rt.ads.get());
  rt.world->add_system(rt.ui.get());
  rt.world->add_system(rt.physics.get());
}

// A dump: the world's objects, the ad network, and the addresses the game opened
// since the last dump (headless runs only record them).
GameScriptHost::DumpWriter dump_of(GameRuntime& rt) {
  return [&rt](const std::vector<std::string>& objects) {
    nlohmann::ordered_json d = dump(*rt.world, objects);
    d["ads"] = rt.ad_network->state();
    d["urls"] = take_new_urls();
    // Stored texts are whatever a script or an old file put there: bytes
    // that are not UTF-8 show as U+FFFD instead of ending the run.
    return d.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  };
}

LoadStatus run_ad_command(AdNetwork& n, ScriptCommand::Kind kind) {
  switch (kind) {
    case ScriptCommand::Kind::AdFill:
      n.set_fill(AdFill::Always);
      return {};
    case ScriptCommand::Kind::AdFail:
      n.set_fill(AdFill::Never);
      return {};
    case ScriptCommand::Kind::AdComplete:
      if (!n.complete().empty()) return command_failed("ad complete: no advert is in front");
      return {};
    case ScriptCommand::Kind::AdClose:
      if (!n.close().empty()) return command_failed("ad close: no advert is in front");
      return {};
    default:
      return command_failed("not an ad command");
  }
}

// What a play script's commands reach beyond the store and the input: the ad
// network, the seed, the first scene and the recording's notes.
void wire_script_host(GameScriptHost& host, GameRuntime& rt, std::uint64_t& seed) {
  host.set_ad_handler([&rt](ScriptCommand::Kind kind) { return run_ad_command(*rt.ad_network, kind); });
  host.set_seed_handler([&seed, &rt](std::uint64_t s) {
    seed = s;
    seed_random(s);
    rt.ad_network->reseed(s);
  });
  host.set_ad_clock_handler(
      [&rt](bool real) { rt.ad_network->set_clocking(real ? AdClocking::RealTime : AdClocking::Frames); });
  host.set_scene_handler([&rt](const std::string& name) { rt.first_scene = name; });
  host.set_noter([&rt](const std::string& line) { rt.recorder->note(line); });
}

// The recording's head, written when the first scene is about to open (after a
// script's set-up lines have had their say).
void wire_recording_start(GameRuntime& rt, const Options& options, const GameSetup& setup,
                          const SettingsStore& store, const std::uint64_t& seed) {
  rt.begin_recording = [&rt, &options, &setup, &store, &seed] {
    SessionRecorder::Start start;
    start.seed = seed;
    start.settings = store.values();
    start.online = internet_reachability() != Reachability::NotReachable;
    start.ad_fill = rt.ad_network->fill() == AdFill::Always;
    start.ad_real_clock = rt.ad_network->clocking() == AdClocking::RealTime;
    start.scene = rt.first_scene.empty() ? options.scene : rt.first_scene;
    start.comment = "a session of grumlet-run " + setup.version +
                    "; play it again with: grumlet-run --headless --script FILE";
    rt.recorder->begin(start);
  };
}

// Where the recording goes: --record FILE at the end, and beside the settings
// when the session ends in a fault.
void save_recording(GameRuntime& rt, const Options& options, const std::string& folder, bool fault) {
  if (!rt.recorder->started()) return;
  if (!options.record.empty()) {
    if (std::string e = rt.recorder->save(options.record); !e.empty())
      report("cannot record the session: " + e);
  }
  if (!fault) return;
  if (folder.empty()) {
    report("the session's recording has nowhere to go (no data folder)");
    return;
  }
  std::string file = last_session_file(folder);
  if (std::string e = rt.recorder->save(file); !e.empty())
    report("cannot keep the session's recording: " + e);
  else
    report("the session so far is recorded in " + file + " (attach it to a report)");
}

// Runs the loop of the run's kind, with a failed check saving the recording
// first; then the recording as the session ended.
int run_loop(GameRuntime& rt, const Options& options, const GameSetup& setup, RunControl& control,
             const std::string& folder) {
  g_save_after_fault = [&] { save_recording(rt, options, folder, true); };
  g_previous_assert_handler = set_assert_handler(&assert_handler_keeping_the_session);
  int code = options.headless
                 ? run_headless(rt, options, control)
                 : run_windowed(rt, options, control, setup.frame_clock ? setup.frame_clock : steady_seconds);
  set_assert_handler(g_previous_assert_handler);
  g_save_after_fault = nullptr;
  save_recording(rt, options, folder, control.error().has_value());
  if (code == kExitOk && control.script_cut_short())
    report("stopped after " + std::to_string(control.frames_run()) +
           " frames (--frames), before the script's end");
  return code;
}

}  // namespace

int run_game(const Options& options, const GameSetup& setup) {
  auto script = checked_script(options);
  if (!script) return kExitFailure;

  SettingsStore& store = current_settings();
  std::uint64_t seed = 0;
  const std::string folder = set_up_process_state(options, setup, store, seed);

  int code = kExitOk;
  {
    GameRuntime rt;
    make_systems(rt, options, store, seed);
    GameScriptHost host(store, *rt.input, dump_of(rt));
    wire_script_host(host, rt, seed);
    wire_recording_start(rt, options, setup, store, seed);
    std::optional<ScriptRunner> runner;
    if (*script) runner.emplace(std::move(**script), host);
    RunControl control(options.frames, runner ? &*runner : nullptr);
    code = run_loop(rt, options, setup, control, folder);
  }
  store.close();
  set_dump_settings_source(nullptr);
  return code;
}

int program_main(int argc, char** argv, const char* program, const GameSetup& setup) {
  tune_heap();
  install_platform();
  auto parsed = parse_options(argc, argv);
  if (!parsed) {
    std::fprintf(stderr, "%s: %s\n\n%s", program, parsed.error().text().c_str(), usage_text().c_str());
    return kExitUsage;
  }
  const Options& options = parsed.value();
  if (options.help) {
    std::fputs(usage_text().c_str(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::printf("%s %s\n", program, setup.version.c_str());
    return kExitOk;
  }
  return run_game(options, setup);
}

}  // namespace engine
