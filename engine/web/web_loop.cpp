// The page's side of a windowed run (the loop is run_windowed's, the same as
// the desktop's): a WebGL 2 window on the canvas, Web Audio, the page's events,
// and between frames the page handed back to the browser until its next
// animation frame (Asyncify keeps the loop's stack meanwhile). The browser runs the page's event handlers
// then and shows what was drawn; a hidden page gets no animation frames, so the
// game stands still like a phone app in the background, and its sound pauses.

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/windowed_platform.h"
#include "engine/input/input_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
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

// Named outside an unnamed namespace: the page's build lists its methods among
// those that may wait (-sASYNCIFY_ONLY, cmake/web.cmake).
class WebWindowedPlatform final : public WindowedPlatform {
 public:
  explicit WebWindowedPlatform(std::unique_ptr<Window> window) : window_(std::move(window)) {}

  Window& window() override { return *window_; }
  // The browser smooths the canvas's edges itself (resolved for free on a
  // phone's GPU); the renderer's own multisampled target would be a second one.
  void fit_renderer(RendererDesc& desc) const override { desc.msaa_samples = 0; }
  std::unique_ptr<AudioOutput> take_audio(std::string* why_silent) override {
    return open_web_audio(why_silent);
  }
  InputSource& start_events(InputSystem& input) override {
    pump_.poll(input);  // the canvas's size, before the first scene lays out its UI
    return pump_;
  }

  void recording(std::function<std::string()> text) override { page_recording(std::move(text)); }
  void started(World& world) override {
    page_started(world);
    unpaced_ = page_unpaced();
  }
  void stopped() override {
    page_stopped();
    page_recording_ends();
  }

  bool focused() const override { return pump_.focused(); }
  bool quit_requested() const override { return pump_.quit_requested(); }
  void wait_for_focus(InputSystem& input) override {
    input.cancel_all();  // a finger down when the page was held goes no further
    while (!pump_.focused()) gr_web_wait(100);
  }

  // The frame's own work: its C++ and its WebGL calls (the browser draws
  // them elsewhere, after the frame hands the page back; the swap is nothing).
  void frame_begins() override { work_start_ = emscripten_get_now(); }
  void frame_work_done() override { work_ms_ = emscripten_get_now() - work_start_; }
  void frame_shown(bool first) override {
    if (first) page_first_frame();
    page_frame_done(work_ms_);
  }

  // The display's rate paces the page (unpaced pages, for measuring, run
  // as fast as they can and still let the browser show every frame).
  // The browser draws in a process of its own: an unpaced page waits for each
  // frame to be drawn there, so it counts frames drawn, not frames sent.
  void wait_next_frame(std::optional<float>) override {
    if (unpaced_) {
      glFinish();
      gr_web_wait(0);
    } else {
      gr_web_next_frame();
    }
  }

 private:
  std::unique_ptr<Window> window_;
  WebEventPump pump_;
  bool unpaced_ = false;
  double work_start_ = 0, work_ms_ = 0;
};

std::unique_ptr<WindowedPlatform> WindowedPlatform::open(const WindowedStart& start, std::string* error) {
  WindowDesc desc;
  desc.width = start.width;
  desc.height = start.height;
  // The browser smooths the canvas's edges (see fit_renderer).
  desc.msaa_samples = 4;
  std::string why;
  std::unique_ptr<Window> window = Window::create(desc, &why);
  if (!window) {
    if (error) *error = "cannot draw in this page: " + why;
    return nullptr;
  }
  return std::make_unique<WebWindowedPlatform>(std::move(window));
}

}  // namespace engine
