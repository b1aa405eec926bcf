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

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/reachability.h"
#include "game/content/content_world.h"
#include "game/progression/level_loader.h"
#include "platform/scene_loading.h"

namespace loading_test {

class LoadingWorld : public content_test::ContentWorld {
 public:
  static constexpr float kDt = 0.25f;

  LoadingWorld() { set_frame_dt(kDt); }
  ~LoadingWorld() { engine::force_reachability(std::nullopt); }

  void online(bool on) { engine::force_reachability(on); }
  bool open() { return load("Loading"); }
  std::string scene() const { return scene::active_scene_name(); }
  const std::string& text(std::string_view path) { return get<Text>(path).text(); }

  LevelLoader& level_loader() { return get<LevelLoader>("/LevelLoader"); }
  // The background load, kept past the loading screen's end.
  std::shared_ptr<AsyncSceneLoad> operation() {
    if (!op_) op_ = level_loader().operation();
    return op_;
  }

  // Real time passes, frames do not, until the worker has read every file of
  // "Game" (the load then waits for the main thread at 0.85).
  void wait_until_read() {
    auto op = operation();
    ASSERT_TRUE(op) << "the load has not started";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (op->progress() < 0.85f && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(op->progress(), 0.85f) << "the game scene was not read within 30 s";
    // The worker marks its files read just after the last progress step.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  std::shared_ptr<AsyncSceneLoad> op_;
};

}  // namespace loading_test
