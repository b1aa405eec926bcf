#pragma once
// The desktop window with its OpenGL 3.3 core context (SDL2 + libepoxy).
//
// Created from a WindowDesc on the main thread, before the renderer; the context
// is current on that thread for the window's whole life. Sizes come in two kinds:
// the window size in screen coordinates (what the desktop calls the size) and the
// drawable size in pixels (what GL renders into; larger on high-DPI screens).

#include <memory>
#include <string>

struct SDL_Window;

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

class Window {
 public:
  // Initialises SDL's video subsystem when needed. Returns nullptr and fills
  // `error` (when given) if SDL or a 3.3 core context cannot be had.
  static std::unique_ptr<Window> create(const WindowDesc& desc, std::string* error = nullptr);
  // Initialises SDL's video subsystem on its own, ahead of create(), so other
  // start-up work that needs it up can begin first. False with `error` filled.
  static bool start_video(std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame just drawn (phase 8, after all drawing).
  void swap();
  // Pixels GL draws into; follows resizes at once.
  void drawable_size(int& width, int& height) const;
  // Screen coordinates (mouse and touch positions from SDL come in these).
  void window_size(int& width, int& height) const;
  // Drawable pixels per screen coordinate (1 on ordinary screens).
  float pixel_ratio() const;

  void set_vsync(bool on);
  bool vsync() const { return vsync_; }
  void set_fullscreen(bool on);
  bool fullscreen() const;
  void set_title(const std::string& title);

  // For the event pump: SDL events carry this window's id.
  SDL_Window* sdl_window() const { return window_; }
  unsigned id() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
};

}  // namespace engine
