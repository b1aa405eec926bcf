#pragma once
// Steps a play script against the running game.
//
// The runner owns the timeline: the commands before the first wait run before the
// first scene is loaded; each `wait N` hands N frames back to the frame loop; the
// commands after it run between frames, before the next frame begins. What a
// command does to the game goes through a ScriptHost, so the timeline works the
// same headless, windowed and in tests. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/assets/load_error.h"

namespace engine {

// A command that the running game refuses ("click: no object named Start"): an
// error without a file, which the runner places at the command's line.
inline LoadStatus command_failed(std::string what) {
  return LoadError{"bad_value", "", "", std::move(what), ""};
}

// What script commands do. Each call returns what went wrong, if anything.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual LoadStatus store_int(const std::string& key, int value) = 0;
  virtual LoadStatus store_string(const std::string& key, const std::string& value) = 0;
  // Presses the button on the object found by name or path, in the next frame.
  virtual LoadStatus click(const std::string& object) = 0;
  // Input for the next frame(s).
  virtual LoadStatus swipe(SwipeDirection direction) = 0;
  // `finger`: which of the script's fingers (0 to kScriptFingers - 1).
  virtual LoadStatus touch(TouchPhase phase, Vec2 position, int finger) = 0;
  // `swipe`: an arrow or W/A/S/D key also swipes, as on a keyboard.
  virtual LoadStatus key(const std::string& name, bool swipe) = 0;
  virtual LoadStatus set_online(bool online) = 0;
  // fill / fail / complete / close.
  virtual LoadStatus ad(ScriptCommand::Kind kind) = 0;
  // Writes one dump line on stdout.
  virtual LoadStatus dump(const std::vector<std::string>& objects) = 0;
  // Before the first frame: the random seed, and how the ad network keeps time
  // (real: in frame times, as in a window; frames: the headless way).
  virtual LoadStatus seed(std::uint64_t seed) = 0;
  virtual LoadStatus ad_clock(bool real) = 0;
  // Before the first frame: the run's settings start empty and stay in memory
  // (the settings file is neither read again nor written); the first scene.
  virtual LoadStatus store_memory() = 0;
  virtual LoadStatus first_scene(const std::string& name) = 0;
  // The screen size the input's pixels relate to, from now on.
  virtual LoadStatus screen(int width, int height) = 0;
  // The next frame reports the focus lost (and back).
  virtual LoadStatus focus_lost() = 0;
};

class ScriptRunner {
 public:
  ScriptRunner(PlayScript script, ScriptHost& host);

  // Runs commands from the current one up to and including the next wait (or to
  // the end). Returns the first error, placed at the script's file and line (its
  // text() is "FILE:LINE: what went wrong"); after an error the script is finished.
  LoadStatus run_until_wait();
  // Frames the last wait (or frames) asked for; the frame loop runs them, then
  // calls run_until_wait() again.
  long long frames_to_run() const { return frames_; }
  // For each frame the loop runs: its time as the script gives it (`frames`, or
  // the last `dt`), or nullopt when the script leaves it to the loop.
  std::optional<float> take_frame_time();
  bool finished() const { return next_ >= script_.commands.size(); }
  // The line of the command that runs next (0 when finished).
  int next_line() const;
  const PlayScript& script() const { return script_; }

 private:
  LoadStatus execute(const ScriptCommand& c);

  PlayScript script_;
  ScriptHost& host_;
  std::size_t next_ = 0;
  long long frames_ = 0;
  std::optional<float> dt_;                    // the last dt, or the last frame time of `frames`
  const ScriptCommand* frame_runs_ = nullptr;  // the `frames` under way
  std::size_t run_ = 0;                        // its run of equal times under way
  long long used_in_run_ = 0;
};

}  // namespace engine
