#pragma once
// What play-script commands do to the running game: settings go to the store,
// input is injected through the InputSystem for the next frames, clicks press the
// button at once (between frames, through the UI's click_object), dumps are
// written as one JSON line on stdout. Main thread, between frames.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/script_runner.h"

namespace engine {

class InputSystem;
class SettingsStore;

class GameScriptHost : public ScriptHost {
 public:
  // Builds one dump line (without its newline) for the objects asked for.
  using DumpWriter = std::function<std::string(const std::vector<std::string>& objects)>;
  // Runs an ad command; what went wrong, if anything. Empty: the game has no ad network.
  using AdHandler = std::function<LoadStatus(ScriptCommand::Kind kind)>;

  // The references must outlive the host. Dump lines go to `out`.
  GameScriptHost(SettingsStore& settings, InputSystem& input, DumpWriter dump, std::FILE* out = stdout);
  void set_ad_handler(AdHandler handler) { ad_ = std::move(handler); }

  LoadStatus store_int(const std::string& key, int value) override;
  LoadStatus store_string(const std::string& key, const std::string& value) override;
  LoadStatus click(const std::string& object) override;
  LoadStatus swipe(SwipeDirection direction) override;
  LoadStatus touch(TouchPhase phase, Vec2 position) override;
  LoadStatus key(const std::string& name) override;
  LoadStatus set_online(bool online) override;
  LoadStatus ad(ScriptCommand::Kind kind) override;
  LoadStatus dump(const std::vector<std::string>& objects) override;

 private:
  SettingsStore& settings_;
  InputSystem& input_;
  DumpWriter dump_;
  AdHandler ad_;
  std::FILE* out_;
};

}  // namespace engine
