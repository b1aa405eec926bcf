#pragma once
// The desktop's Window: an SDL2 window with its OpenGL 3.3 core context
// (libepoxy loads the functions). Made by Window::create.

#include "engine/render/window.h"

struct SDL_Window;

namespace engine {

class SdlWindow final : public Window {
 public:
  ~SdlWindow() override;

  void swap() override;
  void drawable_size(int& width, int& height) const override;
  void window_size(int& width, int& height) const override;
  float pixel_ratio() const override;
  void set_vsync(bool on) override;
  void set_fullscreen(bool on) override;
  bool fullscreen() const override;
  void set_title(const std::string& title) override;
  unsigned id() const override;

  // For the event pump: SDL events carry this window's id.
  SDL_Window* sdl_window() const { return window_; }

 private:
  friend class Window;
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace engine
