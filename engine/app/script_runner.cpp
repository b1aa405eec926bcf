/*
 * Walks through the parsed commands in order and passes their effects to the ScriptHost.
 * run_until_wait() stops at a wait or frames command and leaves the frame total in frames_; the
 * loop then calls take_frame_time() once per frame. Frame times stay inside the runner, while
 * everything else goes through execute().
 */
#include "engine/app/script_runner.h"

namespace engine {

ScriptRunner::ScriptRunner(PlayScript script, ScriptHost& host) : script_(std::move(script)), host_(host) {}

int ScriptRunner::next_line() const { return finished() ? 0 : script_.commands[next_].line; }

LoadStatus ScriptRunner::run_until_wait() {
  // Cleared first, so reaching the end of the script or an error asks for no frames.
  frames_ = 0;
  while (!finished()) {
    const ScriptCommand& c = script_.commands[next_++];
    if (c.kind == ScriptCommand::Kind::Wait) {
      frames_ = c.frames;
      // dt_ is left alone, so frames of a wait keep the last time given by dt or frames.
      frame_runs_ = nullptr;
      return {};
    }
    if (c.kind == ScriptCommand::Kind::Frames) {
      frames_ = c.frames;
      // Points into script_.commands, so that list must not change while the runs are in use.
      frame_runs_ = &c;
      run_ = 0;
      used_in_run_ = 0;
      return {};
    }
    if (c.kind == ScriptCommand::Kind::FrameTime) {
      dt_ = c.seconds;
      continue;
    }
    if (LoadStatus s = execute(c); !s) {
      // Moving to the end makes finished() true, so no later command runs after a failed one.
      next_ = script_.commands.size();
      LoadError e = s.error();
      e.file = script_.file;
      e.place = std::to_string(c.line);
      return e;
    }
  }
  return {};
}

std::optional<float> ScriptRunner::take_frame_time() {
  if (frame_runs_ && run_ < frame_runs_->frame_runs.size()) {
    const ScriptCommand::FrameRun& r = frame_runs_->frame_runs[run_];
    dt_ = r.seconds;
    // With a run of 3, the third call brings used_in_run_ to 3 and the next call starts the
    // following run.
    if (++used_in_run_ >= r.count) {
      ++run_;
      used_in_run_ = 0;
    }
  }
  return dt_;
}

LoadStatus ScriptRunner::execute(const ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::StoreInt:
      return host_.store_int(c.key, c.int_value);
    case K::StoreString:
      return host_.store_string(c.key, c.text);
    case K::Click:
      return host_.click(c.text);
    case K::Swipe:
      return host_.swipe(c.direction);
    case K::Touch:
      return host_.touch(c.phase, c.position, c.finger);
    case K::Key:
      return host_.key(c.text, c.swipe);
    case K::Online:
      return host_.set_online(c.online);
    case K::AdFill:
    case K::AdFail:
    case K::AdComplete:
    case K::AdClose:
      return host_.ad(c.kind);
    case K::Dump:
      return host_.dump(c.objects);
    case K::Seed:
      return host_.seed(c.seed);
    case K::AdClock:
      return host_.ad_clock(c.real_clock);
    case K::Screen:
      return host_.screen(c.width, c.height);
    case K::FocusLost:
      return host_.focus_lost();
    case K::StoreMemory:
      return host_.store_memory();
    case K::Scene:
      return host_.first_scene(c.text);
    // run_until_wait() handles these three itself.
    case K::Wait:
    case K::Frames:
    case K::FrameTime:
      break;
  }
  return {};
}

}  // namespace engine
