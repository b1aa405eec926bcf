// The browser's side of Window: a WebGL 2 context on the page's canvas. The
// canvas fills the page; its drawing buffer is kept at the page's size in device
// pixels (see WebEventPump), so "screen coordinates" are CSS pixels and the
// drawable is what the phone's screen really has.

#include <emscripten/html5.h>

#include <cstdint>

#include "engine/render/window.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle(void* context) {
  return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}

class WebWindow final : public Window {
 public:
  ~WebWindow() override;

  void swap() override;
  void drawable_size(int& width, int& height) const override;
  void window_size(int& width, int& height) const override;
  float pixel_ratio() const override;
  void set_vsync(bool on) override;
  void set_fullscreen(bool on) override;
  bool fullscreen() const override;
  void set_title(const std::string& title) override;
  unsigned id() const override;

 private:
  friend class engine::Window;
  WebWindow() = default;
  void* context_ = nullptr;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
};

}  // namespace

bool Window::start_video(std::string*) { return true; }

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  attrs.antialias = desc.msaa_samples > 0;
  attrs.premultipliedAlpha = false;
  // The browser shows each frame and may then drop it; keeping it would cost a
  // copy every frame (screenshots of the page come from the browser's display).
  attrs.preserveDrawingBuffer = false;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context <= 0) {
    if (error) *error = "this browser gives no WebGL 2 context (error " + std::to_string(context) + ")";
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebWindow> w(new WebWindow());
  w->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
  w->vsync_ = true;  // the browser shows frames at the display's rate
  emscripten_set_window_title(desc.title.c_str());
  return w;
}

WebWindow::~WebWindow() {
  if (context_) emscripten_webgl_destroy_context(handle(context_));
}

// The browser shows what was drawn when the frame's script returns.
void WebWindow::swap() {}

void WebWindow::drawable_size(int& width, int& height) const {
  if (emscripten_get_canvas_element_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS)
    width = height = 0;
}

void WebWindow::window_size(int& width, int& height) const {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  width = int(w);
  height = int(h);
}

float WebWindow::pixel_ratio() const { return float(emscripten_get_device_pixel_ratio()); }

void WebWindow::set_vsync(bool on) { vsync_ = on; }

void WebWindow::set_fullscreen(bool on) {
  if (on)
    emscripten_request_fullscreen(kCanvas, false);
  else
    emscripten_exit_fullscreen();
}

bool WebWindow::fullscreen() const {
  EmscriptenFullscreenChangeEvent status;
  return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

void WebWindow::set_title(const std::string& title) { emscripten_set_window_title(title.c_str()); }

unsigned WebWindow::id() const { return 1; }

}  // namespace engine
