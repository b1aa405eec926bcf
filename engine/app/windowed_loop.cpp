// The frame loop of windowed runs, the same on every platform: the platform
// (engine/backend/windowed_platform.h) gives the window, the sound device, the
// events and the wait between frames.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/app/frame_readout.h"
#include "engine/app/frame_times.h"
#include "engine/app/game_runtime.h"
#include "engine/app/session_recorder.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/backend/windowed_platform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/services/settings_flush.h"
#include "platform/device.h"

namespace engine {

namespace {

void report(const std::string& line) { std::fprintf(stderr, "grumlet-run: %s\n", line.c_str()); }

}  // namespace

int run_windowed(GameRuntime& rt, const Options& options, RunControl& control,
                 const std::function<double()>& clock) {
  WindowedStart start;
  start.width = options.window_width;
  start.height = options.window_height;
  start.fullscreen = options.fullscreen;
  start.vsync = options.vsync;
  std::string error;
  rt.platform = WindowedPlatform::open(start, &error);
  if (!rt.platform) {
    report(error);
    return kExitFailure;
  }
  WindowedPlatform& platform = *rt.platform;
  RendererDesc render_desc;
  platform.fit_renderer(render_desc);
  rt.renderer = Renderer::create(platform.window(), render_desc, &error);
  if (!rt.renderer) {
    report("cannot draw: " + error);
    return kExitFailure;
  }
  if (!options.screenshot.empty()) rt.renderer->set_keep_last_frame(true);

  std::string why_silent;
  auto device = platform.take_audio(&why_silent);
  rt.audio = std::make_unique<AudioSystem>(std::move(device), why_silent);
  rt.input->set_source(&platform.start_events(*rt.input));
  rt.world->add_system(rt.audio.get());
  rt.world->add_system(rt.flush.get());
  rt.loader = std::make_unique<SceneLoader>(*rt.world);
  rt.world->add_system(rt.renderer.get());
  const SessionRecorder* recorder = rt.recorder.get();
  platform.recording([recorder] { return recorder ? recorder->text() : std::string(); });
  if (int code = open_first_scene(rt, options, control); code != kExitOk) {
    rt.input->set_source(nullptr);
    platform.stopped();
    return code;
  }
  platform.started(*rt.world);

  FrameTimes frame_times(clock);
  RunControl::Next next = RunControl::Next::Done;
  FrameReadout readout;
  bool first = true;
  bool ad_paused = false;
  for (;;) {
    if (!platform.focused()) {
      // No frames run (game time stands still, as on a phone sent to the
      // background) and the sound pauses.
      rt.audio->set_paused(true);
      platform.wait_for_focus(*rt.input);
      rt.audio->set_paused(ad_paused);
      frame_times.restart();  // the pause does not count as frame time
    }
    if (platform.quit_requested()) break;
    next = control.next();
    if (next != RunControl::Next::Frame) break;

    // A script's own frame times (a recording's) win over the clock's, and
    // pace the frames: it plays as it was played.
    const float measured_dt = frame_times.next();
    const std::optional<float> scripted_dt = control.frame_time();
    const float real_dt = scripted_dt.value_or(measured_dt);
    platform.set_feeds_game(!scripted_dt);  // a recording plays as it was played
    platform.frame_begins();
    run_frame(rt, real_dt);  // polls the window's events in its input phase
    platform.frame_work_done();
    platform.window().swap();
    platform.frame_shown(first);
    first = false;
    // The game's sound pauses behind a full-screen advert, as the game does.
    if (rt.world->suspended() != ad_paused) rt.audio->set_paused(ad_paused = rt.world->suspended());

    // F3 flips the read-out for this session; the settings panel keeps the choice.
    if (rt.input->key_down("f3")) device::show_frame_readout(!device::frame_readout_shown());
    if (readout.shown() != device::frame_readout_shown()) {
      readout.toggle();
      if (!readout.shown()) rt.renderer->set_overlay_text({});
    }
    if (readout.shown()) {
      readout.add_frame(measured_dt, rt.renderer->stats().draw_calls);
      rt.renderer->set_overlay_text(readout.text());
    }

    platform.wait_next_frame(scripted_dt);
  }
  rt.input->set_source(nullptr);
  platform.stopped();
  if (next == RunControl::Next::Failed) {
    std::fprintf(stderr, "%s\n", control.error()->text().c_str());
    return kExitFailure;
  }
  if (!options.screenshot.empty() && !rt.renderer->save_screenshot(options.screenshot, error)) {
    report("cannot write the screenshot: " + error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace engine
