/*
 * Creates an SDL window with an OpenGL context and passes the other Window calls on to SDL.
 * Window::create starts video, tries the wanted multisampling and then none, checks the GL version
 * and sets vsync last. The SdlWindow holds both handles from the moment they exist, so an early
 * return destroys whatever was made.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/desktop/sdl_window.h"

namespace engine {

namespace {

void set_error(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
}

// These settings are global in SDL and stay until set again, so both multisample values are
// written each time, zeros included. They must be set before SDL_CreateWindow, which picks the
// window's pixel format by them.
void request_context(int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

// Video that already runs counts as success and is not started a second time.
bool Window::start_video(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  set_error(error, "cannot start SDL video");
  return false;
}

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
  if (!start_video(error)) return nullptr;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Fullscreen windows start at the display's size: without a window manager
  // (a bare X server) nobody else would grow them, and GL would keep drawing
  // into the small buffer while SDL reports the large one.
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = desc.width, height = desc.height;
  SDL_Rect bounds;
  if (desc.fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) {
    x = bounds.x;
    y = bounds.y;
    width = bounds.w;
    height = bounds.h;
  }

  // The constructor is private and open to Window as a friend, which std::make_unique is not.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Multisampling is a nicety: retry without it rather than fail.
  for (int samples : {desc.msaa_samples, 0}) {
    request_context(samples);
    w->window_ = SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
    if (w->window_) {
      w->context_ = SDL_GL_CreateContext(w->window_);
      if (w->context_) break;
      // The pixel format belongs to the window, so the next try needs a new one. Clearing the
      // pointer keeps the destructor from destroying it twice and lets the check after the loop
      // see the failure.
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
    }
    // With msaa_samples of 4 the tries are 4, then 0; with 0 the first try was already the plain
    // one.
    if (samples == 0) break;
  }
  if (!w->window_) {
    set_error(error, "cannot create an OpenGL 3.3 core window");
    return nullptr;
  }
  // The version query and the swap interval both need a current context. epoxy gives the version
  // as ten times major plus minor, so 3.3 is 33.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
    return nullptr;
  }
  w->set_vsync(desc.vsync);
  return w;
}

// The context goes before the window it was made for; either may be null after a failed create.
SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::drawable_size(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::window_size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

// Taken from the widths alone; a window of zero width gives 1.
float SdlWindow::pixel_ratio() const {
  int dw, dh, ww, wh;
  drawable_size(dw, dh);
  window_size(ww, wh);
  return ww > 0 ? float(dw) / float(ww) : 1.0f;
}

// vsync_ records what the driver accepted, not what was asked: it stays false if both intervals
// are refused.
void SdlWindow::set_vsync(bool on) {
  // Adaptive vsync first where asked for; some drivers only have plain.
  if (on)
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
  }
}

void SdlWindow::set_fullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The desktop flag contains the plain fullscreen bit, so either kind of fullscreen gives true.
bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

unsigned SdlWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace engine
