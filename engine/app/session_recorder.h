#pragma once
// Writes what a session really was as a play script, so that
// `grumlet-run --headless --script FILE` plays it again frame for frame.
//
// The recording holds what the game received, not what the devices did: the
// seed and the settings it started from, each frame's touches and keys as the
// frame's input showed them (fingers by their id, keys without the swipe an
// arrow key adds, since the swipe's touches are there already), the focus lost,
// the screen size, the reachability answer when it changed, the play script's
// own commands that act between frames (click, store, online, ad, dump), and
// every frame's real time as the loop handed it to the world (before the 1/3 s
// cap and the time scale, so that pauses and stalls replay as they were). Runs
// of frames with nothing between them go on one `frames` line.
//
// A WorldSystem placed right after the InputSystem: its begin_frame reads the
// frame's input. The loop tells it each frame's time (run_frame in
// game_runtime.h). Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/services/settings_file.h"

namespace engine {

class InputSystem;

class SessionRecorder : public WorldSystem {
 public:
  // How the session starts.
  struct Start {
    std::uint64_t seed = 1;
    SettingsMap settings;
    bool online = true;
    bool ad_fill = true;
    bool ad_real_clock = false;
    std::string scene;    // the first scene, "" for the loading scene
    std::string comment;  // a first line about the session ("" for none)
  };

  explicit SessionRecorder(InputSystem& input);

  // Writes the start (before the first scene loads). Nothing is noted before it.
  void begin(const Start& start);
  bool started() const { return started_; }

  // A script command that acted between frames, as a play-script line ("click
  // /Canvas/Start"), in its place.
  void note(std::string line);
  // The real time of the frame about to run (call just before World::step_frame).
  void frame_time(float real_dt) { pending_dt_ = real_dt; }

  // Phase 1: the frame's input (and the reachability answer it sees).
  void begin_frame(World& world) override;

  // The recording so far: a complete play script.
  std::string text() const;
  // Writes text() to `path` (replacing it through a temporary file). "" or why not.
  std::string save(const std::string& path) const;

  // A word as the play-script reader takes it back: quoted when it has to be.
  static std::string quote(std::string_view word);
  // A frame time in the fewest digits that read back as the same float.
  static std::string seconds_text(float seconds);

 private:
  struct Run {
    float seconds = 0;
    long long count = 0;
  };
  void line(const std::string& text);  // ends the frames under way, then the line
  void close_frames();

  InputSystem& input_;
  bool started_ = false;
  std::string text_;
  std::vector<Run> runs_;  // frames since the last line
  float pending_dt_ = 0;
  bool online_ = true;
  int width_ = 0, height_ = 0;
};

// Where a session that ended in a fault leaves its recording: beside the
// settings in `data_folder`.
std::string last_session_file(const std::string& data_folder);
inline constexpr const char* kLastSessionFileName = "last-session.play";

}  // namespace engine
