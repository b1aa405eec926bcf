#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "engine/app/frame_readout.h"
#include "engine/app/frame_times.h"
#include "engine/app/game_runtime.h"
#include "engine/assets/json_file.h"
#include "engine/assets/number_text.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_device_opener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/services/settings_flush.h"
#include "platform/device.h"
#include "platform/time.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

void report(const std::string& line) { std::fprintf(stderr, "grumlet-run: %s\n", line.c_str()); }

// For measuring start-up: with GR_FIRST_FRAME_FD=N in the environment, the
// monotonic clock in nanoseconds (a decimal line) goes to file descriptor N once
// the first frame is shown.
void tell_first_frame() {
  const char* fd_text = std::getenv("GR_FIRST_FRAME_FD");
  if (!fd_text || !*fd_text) return;
  auto fd = parse_integer(fd_text, 0, 1 << 20);
  if (!fd) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  char line[32];
  int n = std::snprintf(line, sizeof line, "%lld\n", (long long)ts.tv_sec * 1000000000ll + ts.tv_nsec);
  if (n > 0 && ::write(int(*fd), line, size_t(n)) < 0) {
  }  // nobody listening: nothing to do
}

// For measuring the frame's own work: with GR_FRAME_WORK_FD=N in the
// environment, each frame's time in run_frame (the game's work and its GL calls,
// not the wait for the picture at the swap) goes to file descriptor N as a line
// of two numbers a frame: microseconds of wall clock, and of the main thread's
// CPU (which a loaded machine does not inflate). The page measures the same span.
int frame_work_fd() {
  const char* fd_text = std::getenv("GR_FRAME_WORK_FD");
  if (!fd_text || !*fd_text) return -1;
  return int(parse_integer(fd_text, 0, 1 << 20).value_or(-1));
}

long long thread_cpu_us() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (long long)ts.tv_sec * 1000000ll + ts.tv_nsec / 1000;
}

void tell_frame_work(int fd, SteadyClock::duration wall, long long cpu_us) {
  char line[48];
  long long us = std::chrono::duration_cast<std::chrono::microseconds>(wall).count();
  int n = std::snprintf(line, sizeof line, "%lld %lld\n", us, cpu_us);
  if (n > 0 && ::write(fd, line, size_t(n)) < 0) {
  }  // nobody listening: nothing to do
}

// Waits out a lost focus: no frames run (game time stands still, as on a phone
// sent to the background) and the sound pauses, but the window is still watched
// so focus coming back or a close is seen.
void wait_for_focus(GameRuntime& rt) {
  rt.audio->set_paused(true);
  while (!rt.pump->focused() && !rt.pump->quit_requested()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rt.pump->poll(*rt.input);
  }
  rt.audio->set_paused(false);
}

}  // namespace

int run_windowed(GameRuntime& rt, const Options& options, RunControl& control,
                 const std::function<double()>& clock) {
  WindowDesc desc;
  desc.width = options.window_width;
  desc.height = options.window_height;
  desc.fullscreen = options.fullscreen;
  desc.vsync = options.vsync;
  std::string error;
  // The sound device opens on a thread of its own while the window and GL come
  // up; it is taken before anything else starts an SDL subsystem (see
  // AudioDeviceOpener).
  std::optional<AudioDeviceOpener> audio_opener;
  if (Window::start_video(&error)) audio_opener.emplace();
  rt.window = Window::create(desc, &error);
  if (!rt.window) {
    report("cannot open a window: " + error + " (--headless runs without one)");
    return kExitFailure;
  }
  rt.renderer = Renderer::create(*rt.window, {}, &error);
  if (!rt.renderer) {
    report("cannot draw: " + error);
    return kExitFailure;
  }
  if (!options.screenshot.empty()) rt.renderer->set_keep_last_frame(true);

  std::string why_silent;
  auto device = audio_opener->take(&why_silent);
  rt.audio = std::make_unique<AudioSystem>(std::move(device), why_silent);
  rt.pump = std::make_unique<SdlEventPump>(rt.window->sdl_window());
  rt.input->set_source(rt.pump.get());
  rt.world->add_system(rt.audio.get());
  rt.world->add_system(rt.flush.get());
  rt.loader = std::make_unique<SceneLoader>(*rt.world);
  rt.world->add_system(rt.renderer.get());
  if (int code = open_first_scene(rt, options, control); code != kExitOk) return code;

  FrameTimes frame_times(clock);
  SteadyClock::time_point deadline = SteadyClock::now();
  RunControl::Next next = RunControl::Next::Done;
  FrameReadout readout;
  const int work_fd = frame_work_fd();
  bool shown_one = false;
  bool ad_paused = false;
  for (;;) {
    if (!rt.pump->focused()) {
      wait_for_focus(rt);
      if (ad_paused) rt.audio->set_paused(true);
      frame_times.restart();  // the pause does not count as frame time
      deadline = SteadyClock::now();
    }
    if (rt.pump->quit_requested()) break;
    next = control.next();
    if (next != RunControl::Next::Frame) break;

    // A script's own frame times (a recording's) win over the clock's, and
    // pace the frames: it plays as it was played.
    const float measured_dt = frame_times.next();
    const std::optional<float> scripted_dt = control.frame_time();
    const float real_dt = scripted_dt.value_or(measured_dt);
    rt.pump->set_feeds_game(!scripted_dt);  // a recording plays as it was played
    const SteadyClock::time_point work_start = SteadyClock::now();
    const long long cpu_start = work_fd >= 0 ? thread_cpu_us() : 0;
    run_frame(rt, real_dt);  // polls the window's events in its input phase
    if (work_fd >= 0) tell_frame_work(work_fd, SteadyClock::now() - work_start, thread_cpu_us() - cpu_start);
    rt.window->swap();
    if (!shown_one) tell_first_frame();
    shown_one = true;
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

    // Pace to the target frame rate (vsync may already hold us back); without
    // vsync, frames come as fast as they can, to measure them.
    int fps = game_time::target_frame_rate();
    if (scripted_dt || (fps > 0 && options.vsync)) {
      double frame_seconds = scripted_dt ? double(*scripted_dt) : 1.0 / fps;
      deadline +=
          std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(frame_seconds));
      SteadyClock::time_point after = SteadyClock::now();
      if (deadline < after - std::chrono::milliseconds(100))
        deadline = after;  // too far behind: do not race to catch up
      std::this_thread::sleep_until(deadline);
    }
  }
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
