#pragma once
// The platform's side of a windowed run: the window and its GL context, the
// sound device, the event pump, what the page or desktop around the game is
// told, and the wait between frames. The loop itself is the same on every
// platform (run_windowed, engine/app/windowed_loop.cpp); each platform makes
// one of these (engine/desktop/desktop_platform.cpp, engine/web/web_loop.cpp).
// Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Window;
class World;
class InputSource;
class InputSystem;
class AudioOutput;
struct RendererDesc;

// What the run asks of its window (the command line's --window, --fullscreen,
// --no-vsync); a platform takes what it can (a page fills its tab).
struct WindowedStart {
  int width = 540, height = 960;
  bool fullscreen = false;
  bool vsync = true;
};

class WindowedPlatform {
 public:
  // Opens the window with its GL context (and starts what may come up beside
  // it, such as the sound device). nullptr with the line for the player in
  // `error` when there can be no window.
  static std::unique_ptr<WindowedPlatform> open(const WindowedStart& start, std::string* error);
  virtual ~WindowedPlatform() = default;

  virtual Window& window() = 0;
  // Sets what this platform wants of the renderer drawing into its window.
  virtual void fit_renderer(RendererDesc& desc) const = 0;
  // The sound device, or nullptr with the reason in `why_silent`. Once.
  virtual std::unique_ptr<AudioOutput> take_audio(std::string* why_silent) = 0;
  // Starts the event pump, which feeds `input` from now on (the input system
  // polls it in every frame's input phase). Once, after take_audio.
  virtual InputSource& start_events(InputSystem& input) = 0;

  // The session's recording as it grows, before the first scene opens.
  virtual void recording(std::function<std::string()> text) { (void)text; }
  // The first scene is open in `world`; stopped() ends the run, also one that
  // failed before it started.
  virtual void started(World& world) { (void)world; }
  virtual void stopped() {}

  // Not focused: the window lost focus or the page is hidden; frames stop.
  virtual bool focused() const = 0;
  // Waits until focused again (or until quit_requested), watching the events.
  virtual void wait_for_focus(InputSystem& input) = 0;
  virtual bool quit_requested() const = 0;
  // Off while a recording plays, so that it plays as it was played: the
  // player's own input is left out (where the platform can tell it apart).
  virtual void set_feeds_game(bool feeds) { (void)feeds; }
  // Around the frame's own work (run_frame: the game and its GL calls, not the
  // wait for the picture at the swap), for measuring it.
  virtual void frame_begins() {}
  virtual void frame_work_done() {}
  // The frame was drawn and swapped (`first`: the run's first one).
  virtual void frame_shown(bool first) { (void)first; }
  // Waits for the next frame's turn: the display's rate, the target frame rate,
  // or a recording's own frame time (`scripted_dt`).
  virtual void wait_next_frame(std::optional<float> scripted_dt) = 0;
};

}  // namespace engine
