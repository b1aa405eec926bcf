#pragma once
// Decides, between frames, whether a run goes on, and runs the play script's
// commands that fall between frames. Headless and windowed loops share it:
//
//   RunControl control(options.frames, script);   // script may be nullptr
//   if (!control.run_before_load()) fail(control.error()->text());
//   load the first scene
//   while (control.next() == RunControl::Next::Frame) run one frame
//
// With a script the run ends when the script does, unless a frame count was
// given: then it lasts exactly that many frames (a script that ends earlier lets
// the game run on; one that is cut short says so on stderr). Without either, it
// runs until the loop stops it. Main thread.

#include <optional>
#include <string>

#include "engine/app/script_runner.h"

namespace engine {

class RunControl {
 public:
  enum class Next { Frame, Done, Failed };

  RunControl(std::optional<long long> frames, ScriptRunner* script);

  // Runs the commands before the script's first wait. False on error.
  bool run_before_load();
  // Between frames: runs what the script has next, then says whether to run a
  // frame. Counts the frames it allows.
  Next next();

  // Ends the run: the next call to next() says Failed, with this error (the
  // first one given wins). A scene that fails to load during frames ends it so.
  void fail(LoadError error);

  // What ended the run after Failed: a script's command at its file and line
  // ("FILE:LINE: what went wrong"), or a scene's error.
  const std::optional<LoadError>& error() const { return error_; }
  long long frames_run() const { return frames_run_; }
  // The time of the frame next() just allowed, when the script gives it (`dt`,
  // `frames`); nullopt: the loop's own (--dt, or the real clock).
  std::optional<float> frame_time() const { return frame_time_; }
  // True when the frame count ended the run before the script's end.
  bool script_cut_short() const;

 private:
  std::optional<long long> frames_;
  ScriptRunner* script_;
  long long remaining_ = 0;  // frames the current wait still asks for
  long long frames_run_ = 0;
  std::optional<float> frame_time_;
  std::optional<LoadError> error_;
};

}  // namespace engine
