#pragma once
// The shipped loading screen on the real engine, headless: frames of a quarter
// second (so that frame times add up exactly: the fifth second ends with frame
// 20), the build's assets, an empty store and a forced reachability answer.
//
//   LoadingWorld w;
//   w.online(false);
//   ASSERT_TRUE(w.open());          // "Loading"; its hooks start with the first step
//   w.step();                       // the load starts
//   w.wait_until_read();            // the worker has read "Game"; no frame ran meanwhile

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/scene_loader.h"
#include "engine/core/world_system.h"
#include "engine/services/reachability.h"
#include "game/progression/level_loader.h"
#include "platform/scene_loading.h"
#include "support/content_world.h"

namespace loading_test {

// Keeps the loading screen's background load from the frame that started it.
// Registered before the scene loader, so it runs ahead of the loader's end of
// frame, in which the game scene may already replace the loading screen.
class LoadCatcher : public engine::WorldSystem {
 public:
  void late_frame(engine::World&) override {
    if (load) return;
    if (auto* loader = scene::find_first<LevelLoader>()) load = loader->operation();
  }
  std::shared_ptr<AsyncSceneLoad> load;
};

class LoadingWorld : public content_test::ContentWorld {
 public:
  static constexpr float kDt = 0.25f;

  LoadingWorld() : catcher_(add_system<LoadCatcher>()) { set_frame_dt(kDt); }
  ~LoadingWorld() { engine::force_reachability(std::nullopt); }

  void online(bool on) { engine::force_reachability(on); }
  bool open() { return load("Loading"); }
  std::string scene() const { return scene::active_scene_name(); }

  LevelLoader& level_loader() { return get<LevelLoader>("/LevelLoader"); }
  // The background load, from the first frame on (also once the game scene has
  // replaced the loading screen).
  std::shared_ptr<AsyncSceneLoad> operation() { return catcher_.load; }

  // Real time passes, frames do not, until the worker has read every file of
  // "Game" (the load then waits only for the main thread).
  void wait_until_read() {
    auto op = operation();
    ASSERT_TRUE(op) << "the load has not started";
    auto* load = dynamic_cast<engine::AsyncLoad*>(op.get());
    ASSERT_NE(load, nullptr);
    load->wait_for_reads();
    ASSERT_FALSE(load->failed());
  }

 private:
  LoadCatcher& catcher_;
};

}  // namespace loading_test
