#pragma once
// The window with its GL context (OpenGL 3.3 core on the desktop, WebGL 2 on
// the web), made by the platform's backend.
//
// Created from a WindowDesc on the main thread, before the renderer; the context
// is current on that thread for the window's whole life. Sizes come in two kinds:
// the window size in screen coordinates (what the desktop calls the size) and the
// drawable size in pixels (what GL renders into; larger on high-DPI screens).

#include <memory>
#include <string>

namespace engine {

struct WindowDesc {
  std::string title = "Grumlet Run";
  int width = 540, height = 960;  // screen coordinates; portrait like a phone
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool high_dpi = true;     // ask for a full-resolution drawable on high-DPI screens
  bool vsync = true;        // off for benchmarks; ignored where unsupported
  bool hidden = false;      // tests and benchmarks may render without showing
  // Samples of the window's own framebuffer; 0 for none (falls back to none when
  // unavailable). The renderer smooths edges itself where that is cheap (see
  // RendererDesc::msaa_samples), so the default asks for none.
  int msaa_samples = 0;
};

// What the renderer draws into and the loop shows: the platform's window and
// its GL context (engine/desktop/sdl_window.h, engine/web/web_window.cpp).
class Window {
 public:
  // The platform's window: returns nullptr and fills `error` (when given) if it
  // or a GL context cannot be had (on the desktop: SDL, a 3.3 core context).
  static std::unique_ptr<Window> create(const WindowDesc& desc, std::string* error = nullptr);
  // Starts what create() needs on its own, ahead of it, so other start-up work
  // that needs it up can begin first (SDL's video subsystem on the desktop).
  // False with `error` filled.
  static bool start_video(std::string* error = nullptr);
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame just drawn (phase 8, after all drawing).
  virtual void swap() = 0;
  // Pixels GL draws into; follows resizes at once.
  virtual void drawable_size(int& width, int& height) const = 0;
  // Screen coordinates (mouse and touch positions come in these).
  virtual void window_size(int& width, int& height) const = 0;
  // Drawable pixels per screen coordinate (1 on ordinary screens).
  virtual float pixel_ratio() const = 0;

  virtual void set_vsync(bool on) = 0;
  bool vsync() const { return vsync_; }
  virtual void set_fullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  virtual void set_title(const std::string& title) = 0;
  // Events carry this window's id.
  virtual unsigned id() const = 0;

 protected:
  Window() = default;
  bool vsync_ = false;
};

}  // namespace engine
