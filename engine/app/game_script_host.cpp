/*
 * Turns each play-script command into a call on the settings store, the input system, the UI or a
 * handler set by the owner, and answers with an empty status or the reason it failed. Clicks,
 * store changes, online, ad commands and dumps pass their own line to note(). Swipes, touches and
 * keys do not, since they become frame input, which the session recorder reads from the
 * InputSystem. A missing handler makes ad and first_scene refuse the command, while seed and
 * ad_clock then succeed and do nothing.
 */
#include "engine/app/game_script_host.h"

#include "engine/app/session_recorder.h"
#include "engine/input/input_system.h"
#include "engine/services/reachability.h"
#include "engine/services/settings_store.h"
#include "engine/ui/ui_input.h"
#include "platform/scene.h"

namespace engine {

GameScriptHost::GameScriptHost(SettingsStore& settings, InputSystem& input, DumpWriter dump, std::FILE* out)
    : settings_(settings), input_(input), dump_(std::move(dump)), out_(out) {}

LoadStatus GameScriptHost::store_int(const std::string& key, int value) {
  settings_.set_int(key, value);
  note("store int " + SessionRecorder::quote(key) + " " + std::to_string(value));
  return {};
}

LoadStatus GameScriptHost::store_string(const std::string& key, const std::string& value) {
  settings_.set_string(key, value);
  note("store string " + SessionRecorder::quote(key) + " " + SessionRecorder::quote(value));
  return {};
}

LoadStatus GameScriptHost::click(const std::string& name) {
  // Inactive objects are searched too, so one that exists but is switched off is not reported as
  // missing. Whether it can be pressed is left to click_object, whose reason is passed on.
  GameObject* object = scene::find_including_inactive(name);
  if (!object) return command_failed("click: no object named " + name);
  // Noted first: the press runs the button's handlers at once, which may end in
  // a fault, and the recording must show what led there.
  note("click " + SessionRecorder::quote(name));
  if (std::string why = click_object(object); !why.empty()) return command_failed("click: " + why);
  return {};
}

LoadStatus GameScriptHost::swipe(SwipeDirection direction) {
  // Indexed by the direction's number, so the entries must follow the order of SwipeDirection:
  // value 2 gives Swipe::Left. A fifth direction without an entry here would read past the end.
  static constexpr Swipe kSwipes[] = {Swipe::Up, Swipe::Down, Swipe::Left, Swipe::Right};
  input_.inject_swipe(kSwipes[static_cast<int>(direction)]);
  return {};
}

LoadStatus GameScriptHost::touch(TouchPhase phase, Vec2 position, int finger) {
  input_.inject_touch(phase, position.x, position.y, finger);
  return {};
}

LoadStatus GameScriptHost::key(const std::string& name, bool swipe) {
  input_.inject_key(name, swipe);
  return {};
}

LoadStatus GameScriptHost::set_online(bool online) {
  force_reachability(online);
  note(online ? "online true" : "online false");
  return {};
}

LoadStatus GameScriptHost::ad(ScriptCommand::Kind kind) {
  if (!ad_)
    return command_failed("ad commands need the game's ad network, which this build does not have yet");
  LoadStatus s = ad_(kind);
  static const std::pair<ScriptCommand::Kind, const char*> kLines[] = {
      {ScriptCommand::Kind::AdFill, "ad fill"},
      {ScriptCommand::Kind::AdFail, "ad fail"},
      {ScriptCommand::Kind::AdComplete, "ad complete"},
      {ScriptCommand::Kind::AdClose, "ad close"}};
  // Only a command that worked is recorded. A new ad kind needs a line in the table as well, or it
  // runs without leaving a trace in the recording.
  if (s)
    for (const auto& [k, line] : kLines)
      if (k == kind) note(line);
  return s;
}

// Not noted, because the recording's head is written after the script's set-up lines and takes the
// seed as it stands then.
LoadStatus GameScriptHost::seed(std::uint64_t seed) {
  if (seed_) seed_(seed);
  return {};
}

LoadStatus GameScriptHost::ad_clock(bool real) {
  if (ad_clock_) ad_clock_(real);
  return {};
}

LoadStatus GameScriptHost::store_memory() {
  settings_.close();  // first: nothing of what follows reaches the file
  settings_.clear();
  return {};
}

LoadStatus GameScriptHost::first_scene(const std::string& name) {
  if (!scene_) return command_failed("scene: this run opens its scene itself");
  scene_(name);
  return {};
}

LoadStatus GameScriptHost::screen(int width, int height) {
  input_.hold_screen_size(width, height);
  return {};
}

LoadStatus GameScriptHost::focus_lost() {
  input_.inject_focus_lost();
  return {};
}

LoadStatus GameScriptHost::dump(const std::vector<std::string>& objects) {
  std::string args;
  for (const std::string& o : objects) args += " " + SessionRecorder::quote(o);
  note("dump" + args);
  // The newline is joined to the text so that a single write puts out the whole line.
  std::string line = dump_(objects);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);  // a reader of the pipe sees each dump as it happens
  return {};
}

}  // namespace engine
