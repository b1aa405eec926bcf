/*
 * Walks the command list with one index that only moves forward, passing commands to the host
 * until a wait stops the walk and leaves its frame count for the caller.
 */
#include "engine/app/script_runner.h"

namespace engine {

ScriptRunner::ScriptRunner(PlayScript script, ScriptHost& host) : script_(std::move(script)), host_(host) {}

int ScriptRunner::next_line() const { return finished() ? 0 : script_.commands[next_].line; }

LoadStatus ScriptRunner::run_until_wait() {
  // Reset first, so that reaching the end or failing leaves no frames owed from an earlier wait.
  frames_ = 0;
  while (!finished()) {
    // The index moves on before the command runs, so the next call starts after a wait instead of
    // meeting it again.
    const ScriptCommand& c = script_.commands[next_++];
    if (c.kind == ScriptCommand::Kind::Wait) {
      frames_ = c.frames;
      return {};
    }
    if (LoadStatus s = execute(c); !s) {
      // Jumping to the end makes finished() true, so nothing after the failed command runs.
      next_ = script_.commands.size();
      LoadError e = s.error();
      e.file = script_.file;
      e.place = std::to_string(c.line);
      return e;
    }
  }
  return {};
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
      return host_.touch(c.phase, c.position);
    case K::Key:
      return host_.key(c.text);
    case K::Online:
      return host_.set_online(c.online);
    case K::AdFill:
    case K::AdFail:
    case K::AdComplete:
    case K::AdClose:
      return host_.ad(c.kind);
    case K::Dump:
      return host_.dump(c.objects);
    case K::Wait:
      break;
  }
  return {};
}

}  // namespace engine
