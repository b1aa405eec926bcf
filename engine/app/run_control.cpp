/*
 * Grants frames one at a time, pulling the next stretch of script commands whenever the current
 * wait is used up. An error from the script or from fail() is kept in error_ and makes next()
 * answer Failed from then on.
 */
#include "engine/app/run_control.h"

namespace engine {

RunControl::RunControl(std::optional<long long> frames, ScriptRunner* script)
    : frames_(frames), script_(script) {}

bool RunControl::run_before_load() {
  if (!script_) return true;
  if (LoadStatus s = script_->run_until_wait(); !s) error_ = s.error();
  remaining_ = script_->frames_to_run();
  return !error_;
}

RunControl::Next RunControl::next() {
  if (error_) return Next::Failed;
  // Tested before the script is touched, so commands due after the last counted frame do not run.
  if (frames_ && frames_run_ >= *frames_) return Next::Done;
  if (script_) {
    // A loop, not a single step, because wait 0 leaves remaining_ at 0 with commands still to run.
    while (remaining_ == 0 && !script_->finished()) {
      if (LoadStatus s = script_->run_until_wait(); !s) {
        error_ = s.error();
        return Next::Failed;
      }
      remaining_ = script_->frames_to_run();
    }
    if (remaining_ > 0) {
      --remaining_;
    } else if (!frames_) {
      return Next::Done;  // the script is over
    }
    frame_time_ = script_->take_frame_time();
  }
  ++frames_run_;
  return Next::Frame;
}

void RunControl::fail(LoadError error) {
  if (!error_) error_ = std::move(error);
}

bool RunControl::script_cut_short() const {
  return script_ && frames_ && frames_run_ >= *frames_ && (remaining_ > 0 || !script_->finished());
}

}  // namespace engine
