#pragma once
// What play-script commands do to the running game: settings go to the store,
// input is injected through the InputSystem for the next frames, clicks press the
// button at once (between frames, through the UI's click_object), dumps are
// written as one JSON line on stdout. Main thread, between frames.

#include <cstdint>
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

  // Runs `seed` and `ad clock` (before the first frame).
  using SeedHandler = std::function<void(std::uint64_t seed)>;
  using AdClockHandler = std::function<void(bool real)>;
  // Runs `scene` (before the first frame): the scene the run opens.
  using SceneHandler = std::function<void(const std::string& name)>;
  // Told each command that acts between frames (click, store, online, ad, dump)
  // as its play-script line, once it has run: a session's recording keeps them.
  using Noter = std::function<void(const std::string& line)>;

  // The references must outlive the host. Dump lines go to `out`.
  GameScriptHost(SettingsStore& settings, InputSystem& input, DumpWriter dump, std::FILE* out = stdout);
  void set_ad_handler(AdHandler handler) { ad_ = std::move(handler); }
  void set_seed_handler(SeedHandler handler) { seed_ = std::move(handler); }
  void set_ad_clock_handler(AdClockHandler handler) { ad_clock_ = std::move(handler); }
  void set_scene_handler(SceneHandler handler) { scene_ = std::move(handler); }
  void set_noter(Noter noter) { note_ = std::move(noter); }

  LoadStatus store_int(const std::string& key, int value) override;
  LoadStatus store_string(const std::string& key, const std::string& value) override;
  LoadStatus click(const std::string& object) override;
  LoadStatus swipe(SwipeDirection direction) override;
  LoadStatus touch(TouchPhase phase, Vec2 position, int finger) override;
  LoadStatus key(const std::string& name, bool swipe) override;
  LoadStatus set_online(bool online) override;
  LoadStatus ad(ScriptCommand::Kind kind) override;
  LoadStatus dump(const std::vector<std::string>& objects) override;
  LoadStatus seed(std::uint64_t seed) override;
  LoadStatus ad_clock(bool real) override;
  LoadStatus store_memory() override;
  LoadStatus first_scene(const std::string& name) override;
  LoadStatus screen(int width, int height) override;
  LoadStatus focus_lost() override;

 private:
  void note(const std::string& line) const {
    if (note_) note_(line);
  }

  SettingsStore& settings_;
  InputSystem& input_;
  DumpWriter dump_;
  AdHandler ad_;
  SeedHandler seed_;
  AdClockHandler ad_clock_;
  SceneHandler scene_;
  Noter note_;
  std::FILE* out_;
};

}  // namespace engine
