// The page's frame loop: the browser's side of run_windowed.
//
// The loop is the desktop's loop, written the same way, but between frames it
// hands the page back to the browser until its next animation frame (Asyncify
// keeps the loop's stack meanwhile). The browser runs the page's event handlers
// then and shows what was drawn; a hidden page gets no animation frames, so the
// game stands still like a phone app in the background, and its sound pauses.

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <chrono>
#include <cstdio>

#include "engine/app/frame_times.h"
#include "engine/app/game_runtime.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/services/settings_flush.h"
#include "engine/web/web_audio_output.h"
#include "engine/web/web_event_pump.h"
#include "engine/web/web_page.h"

// Waits for the browser's next animation frame.
// clang-format off
EM_JS(void, gr_web_next_frame, (), {
  Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { wakeUp(); }); });
});
// clang-format on

// Waits `ms` milliseconds without blocking the page (frames beyond the
// display's rate when measuring, and the hidden page's wait).
// clang-format off
EM_JS(void, gr_web_wait, (int ms), {
  Asyncify.handleSleep(function(wakeUp) { setTimeout(wakeUp, ms); });
});
// clang-format on

namespace engine {

namespace {

void report(const std::string& line) { std::fprintf(stderr, "grumlet-run: %s\n", line.c_str()); }

}  // namespace

int run_windowed(GameRuntime& rt, const Options& options, RunControl& control,
                 const std::function<double()>& clock) {
  WindowDesc desc;
  desc.width = options.window_width;
  desc.height = options.window_height;
  // The browser smooths the canvas's edges itself (resolved for free on a
  // phone's GPU); the renderer's own multisampled target would be a second one.
  desc.msaa_samples = 4;
  RendererDesc render_desc;
  render_desc.msaa_samples = 0;
  std::string error;
  rt.window = Window::create(desc, &error);
  if (!rt.window) {
    report("cannot draw in this page: " + error);
    return kExitFailure;
  }
  rt.renderer = Renderer::create(*rt.window, render_desc, &error);
  if (!rt.renderer) {
    report("cannot draw: " + error);
    return kExitFailure;
  }

  std::string why_silent;
  auto device = open_web_audio(&why_silent);
  rt.audio = std::make_unique<AudioSystem>(std::move(device), why_silent);
  WebEventPump pump;
  rt.input->set_source(&pump);
  pump.poll(*rt.input);  // the canvas's size, before the first scene lays out its UI
  rt.world->add_system(rt.audio.get());
  rt.world->add_system(rt.flush.get());
  rt.loader = std::make_unique<SceneLoader>(*rt.world);
  rt.world->add_system(rt.renderer.get());
  page_recording(rt.recorder.get());
  if (int code = open_first_scene(rt, options, control); code != kExitOk) {
    page_recording_ends();
    return code;
  }
  page_started(*rt.world);

  const bool unpaced = page_unpaced();
  FrameTimes frame_times(clock);
  RunControl::Next next = RunControl::Next::Done;
  bool first = true;
  for (;;) {
    if (!pump.focused()) {
      rt.input->cancel_all();  // a finger down when the page was held goes no further
      rt.audio->set_paused(true);
      while (!pump.focused()) gr_web_wait(100);
      rt.audio->set_paused(false);
      frame_times.restart();  // the pause does not count as frame time
    }
    next = control.next();
    if (next != RunControl::Next::Frame) break;

    // A script's own frame times (a recording's) win over the clock's.
    const float measured_dt = frame_times.next();
    const float real_dt = control.frame_time().value_or(measured_dt);
    // The frame's own work: its C++ and its WebGL calls (the browser draws
    // them elsewhere, after the frame hands the page back).
    const double work_start = emscripten_get_now();
    run_frame(rt, real_dt);  // polls the page's events in its input phase
    rt.window->swap();
    const double work_ms = emscripten_get_now() - work_start;
    if (first) {
      first = false;
      page_first_frame();
    }
    page_frame_done(work_ms);

    // The display's rate paces the page (unpaced pages, for measuring, run
    // as fast as they can and still let the browser show every frame).
    // The browser draws in a process of its own: an unpaced page waits for each
    // frame to be drawn there, so it counts frames drawn, not frames sent.
    if (unpaced) {
      glFinish();
      gr_web_wait(0);
    } else {
      gr_web_next_frame();
    }
  }
  rt.input->set_source(nullptr);
  page_stopped();
  page_recording_ends();
  if (next == RunControl::Next::Failed) {
    std::fprintf(stderr, "%s\n", control.error()->text().c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace engine
