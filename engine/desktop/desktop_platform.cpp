// The desktop's side of a windowed run: an SDL window with its GL context, the
// SDL sound device (opened beside the window), SDL's events, and frames paced
// to the target frame rate by sleeping.

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/assets/number_text.h"
#include "engine/audio/audio_output.h"
#include "engine/backend/windowed_platform.h"
#include "engine/desktop/audio_device_opener.h"
#include "engine/desktop/sdl_event_pump.h"
#include "engine/desktop/sdl_window.h"
#include "engine/input/input_system.h"
#include "engine/render/window.h"
#include "platform/time.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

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

class DesktopPlatform final : public WindowedPlatform {
 public:
  explicit DesktopPlatform(bool vsync) : vsync_(vsync) {}

  // The sound device opens on a thread of its own while the window and GL come
  // up; it is taken before anything else starts an SDL subsystem (see
  // AudioDeviceOpener).
  bool open_window(const WindowDesc& desc, std::string& error) {
    if (Window::start_video(&error)) audio_opener_.emplace();
    window_ = Window::create(desc, &error);
    return window_ != nullptr;
  }

  Window& window() override { return *window_; }
  void fit_renderer(RendererDesc&) const override {}

  std::unique_ptr<AudioOutput> take_audio(std::string* why_silent) override {
    return audio_opener_ ? audio_opener_->take(why_silent) : nullptr;
  }

  // After take_audio: the pump starts SDL's game controller subsystem, which
  // must not start while the sound device is opening (see AudioDeviceOpener).
  InputSource& start_events(InputSystem&) override {
    pump_ = std::make_unique<SdlEventPump>(static_cast<SdlWindow&>(*window_).sdl_window());
    deadline_ = SteadyClock::now();
    return *pump_;
  }

  bool focused() const override { return pump_->focused(); }
  bool quit_requested() const override { return pump_->quit_requested(); }

  // The window is still watched, so focus coming back or a close is seen.
  void wait_for_focus(InputSystem& input) override {
    while (!pump_->focused() && !pump_->quit_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pump_->poll(input);
    }
    deadline_ = SteadyClock::now();  // the pause does not count as frame time
  }

  void set_feeds_game(bool feeds) override { pump_->set_feeds_game(feeds); }

  void frame_begins() override {
    if (work_fd_ < 0) return;
    work_start_ = SteadyClock::now();
    cpu_start_ = thread_cpu_us();
  }
  void frame_work_done() override {
    if (work_fd_ >= 0)
      tell_frame_work(work_fd_, SteadyClock::now() - work_start_, thread_cpu_us() - cpu_start_);
  }

  void frame_shown(bool first) override {
    if (first) tell_first_frame();
  }

  // Paces to the target frame rate (vsync may already hold us back); without
  // vsync, frames come as fast as they can, to measure them.
  void wait_next_frame(std::optional<float> scripted_dt) override {
    int fps = game_time::target_frame_rate();
    if (!scripted_dt && !(fps > 0 && vsync_)) return;
    double frame_seconds = scripted_dt ? double(*scripted_dt) : 1.0 / fps;
    deadline_ +=
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(frame_seconds));
    SteadyClock::time_point after = SteadyClock::now();
    if (deadline_ < after - std::chrono::milliseconds(100)) deadline_ = after;  // too far behind: do not race
    std::this_thread::sleep_until(deadline_);
  }

 private:
  // Torn down from the last: the pump, a device not taken, then the window.
  std::unique_ptr<Window> window_;
  std::optional<AudioDeviceOpener> audio_opener_;
  std::unique_ptr<SdlEventPump> pump_;
  const bool vsync_;
  const int work_fd_ = frame_work_fd();
  SteadyClock::time_point work_start_;
  long long cpu_start_ = 0;
  SteadyClock::time_point deadline_;
};

}  // namespace

std::unique_ptr<WindowedPlatform> WindowedPlatform::open(const WindowedStart& start, std::string* error) {
  WindowDesc desc;
  desc.width = start.width;
  desc.height = start.height;
  desc.fullscreen = start.fullscreen;
  desc.vsync = start.vsync;
  auto platform = std::make_unique<DesktopPlatform>(start.vsync);
  std::string why;
  if (!platform->open_window(desc, why)) {
    if (error) *error = "cannot open a window: " + why + " (--headless runs without one)";
    return nullptr;
  }
  return platform;
}

}  // namespace engine
