#pragma once
// Loading scenes by name: "Game" is assets/scenes/Game.json.

#include <memory>
#include <string>
#include <string_view>

// A background load. The file work runs off the main thread; the new scene
// replaces the current one on a frame boundary once the load is complete and
// activation is allowed. progress() runs from 0 to 0.9 while activation is held
// back, and is 1 once done.
class AsyncSceneLoad {
 public:
  virtual ~AsyncSceneLoad() = default;
  virtual float progress() const = 0;
  virtual bool is_done() const = 0;
  virtual bool allow_activation() const = 0;
  virtual void set_allow_activation(bool allow) = 0;
};

namespace scene {

// Replaces the current scene at the end of this frame (objects kept alive stay).
void load(std::string_view name);
// Starts a background load that will replace the current scene; activation is
// allowed from the start unless switched off.
std::shared_ptr<AsyncSceneLoad> load_async(std::string_view name);

}  // namespace scene
