/*
 * Carries out play-script commands by passing them on to the settings store, the input system, the
 * scene or a callback given to the host. A default LoadStatus means the command was carried out; a
 * click or an ad command can come back with a reason instead.
 */
#include "engine/app/game_script_host.h"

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
  return {};
}

LoadStatus GameScriptHost::store_string(const std::string& key, const std::string& value) {
  settings_.set_string(key, value);
  return {};
}

LoadStatus GameScriptHost::click(const std::string& name) {
  // The search covers inactive objects too, so click_object decides what happens to one of those;
  // only an unknown name fails here.
  GameObject* object = scene::find_including_inactive(name);
  if (!object) return command_failed("click: no object named " + name);
  if (std::string why = click_object(object); !why.empty()) return command_failed("click: " + why);
  return {};
}

LoadStatus GameScriptHost::swipe(SwipeDirection direction) {
  // Indexed by the value of SwipeDirection, so the order must stay Up, Down, Left, Right as in
  // that enum: Left is 2 and picks Swipe::Left.
  static constexpr Swipe kSwipes[] = {Swipe::Up, Swipe::Down, Swipe::Left, Swipe::Right};
  input_.inject_swipe(kSwipes[static_cast<int>(direction)]);
  return {};
}

LoadStatus GameScriptHost::touch(TouchPhase phase, Vec2 position) {
  input_.inject_touch(phase, position.x, position.y);
  return {};
}

LoadStatus GameScriptHost::key(const std::string& name) {
  input_.inject_key(name);
  return {};
}

LoadStatus GameScriptHost::set_online(bool online) {
  force_reachability(online);
  return {};
}

LoadStatus GameScriptHost::ad(ScriptCommand::Kind kind) {
  // Calling an empty std::function throws, so a host without a handler answers with an error
  // before the call.
  if (!ad_)
    return command_failed("ad commands need the game's ad network, which this build does not have yet");
  return ad_(kind);
}

LoadStatus GameScriptHost::dump(const std::vector<std::string>& objects) {
  std::string line = dump_(objects);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);  // a reader of the pipe sees each dump as it happens
  return {};
}

}  // namespace engine
