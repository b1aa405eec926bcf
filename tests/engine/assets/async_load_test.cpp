// Background loads: files read off the main thread, activation held back and
// then taken on a frame boundary; a refused load changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/scene_loader.h"
#include "support/scene_test_world.h"

namespace {

// Global because the engine creates the components from the scene file, so a test has no chance to
// hand them a list. The fixture empties it after its first scene has started.
std::vector<std::string> g_hooks;

class Noter : public Component {
  GR_COMPONENT(Noter)
 public:
  // Without fields here, a field given to Noter in a scene file is unknown. The refused-load test
  // depends on that.
  void reflect(Reflector&) override {}
  void awake() override { g_hooks.push_back("awake " + game_object().name()); }
  void start() override { g_hooks.push_back("start " + game_object().name()); }
};

class AsyncLoads : public testing::Test {
 protected:
  AsyncLoads() {
    // The type has to be registered before a scene that names it is loaded.
    engine::types().component<Noter>();
    files.write("scenes/Loading.json",
                R"({"objects": [{"name": "Loader", "components": [{"type": "Noter"}]}]})");
    files.write("prefabs/Wall.json", R"({"name": "Wall", "components": [{"type": "Noter"}]})");
    files.write("scenes/Game.json", R"({"objects": [{"name": "Floor", "components": [{"type": "Noter"}]},
                                                   {"template": "prefabs/Wall.json"}]})");
    EXPECT_TRUE(w.load("Loading"));
    w.step();
    w.loader().set_error_report([this](const engine::LoadError& e) { reports.push_back(e.text()); });
    // Cleared after the step above, so that the hooks of the Loading scene do not mix with those a
    // test waits for.
    g_hooks.clear();
  }

  // Frames until the load has read and checked everything (it then waits at 0.9).
  void step_until_ready(const AsyncSceneLoad& load) {
    // Ends early on a report, because a refused load does not get to 0.9. The limit of 2000 rounds
    // keeps a stuck load from hanging the test, and the sleep gives the worker thread time to
    // read.
    for (int i = 0; i < 2000 && load.progress() < 0.9f && reports.empty(); ++i) {
      w.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Declared before the world, so it is destroyed after it and the files outlast everything that
  // may read them.
  TempAssets files;
  SceneTestWorld w;
  std::vector<std::string> reports;
};

TEST_F(AsyncLoads, HeldActivationWaitsAtNineTenthsThenReplacesTheSceneOnAFrameBoundary) {
  auto load = scene::load_async("Game");
  // Held before the first step, so the load has no frame boundary at which it could activate.
  load->set_allow_activation(false);
  EXPECT_FALSE(load->is_done());
  EXPECT_LT(load->progress(), 0.9f);

  step_until_ready(*load);
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  w.step(30);  // held: nothing changes however long it waits
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(w->scene_name(), "Loading");
  EXPECT_NE(scene::find("Loader"), nullptr);
  EXPECT_TRUE(g_hooks.empty());

  // Only lifts the hold; the scene is exchanged during the next step.
  load->set_allow_activation(true);
  EXPECT_FALSE(load->is_done());  // not before the frame ends
  EXPECT_EQ(w->scene_name(), "Loading");
  w.step();
  EXPECT_TRUE(load->is_done());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(w->scene_name(), "Game");
  EXPECT_EQ(scene::find("Loader"), nullptr);
  ASSERT_NE(scene::find("Wall"), nullptr);
  w.step();
  // The order follows the scene file, with both awakes ahead of the first start. The object that
  // comes from a template takes its turn like the one written in place.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"awake Floor", "awake Wall", "start Floor", "start Wall"}));
  // The template's file was read by the worker, not again on the main thread.
  EXPECT_EQ(w.loader().templates().files_read(), 0);
}

TEST_F(AsyncLoads, AllowedFromTheStartItActivatesAsSoonAsItIsRead) {
  auto load = scene::load_async("Game");
  for (int i = 0; i < 2000 && !load->is_done(); ++i) {
    w.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(w->scene_name(), "Game");
  EXPECT_TRUE(reports.empty());
}

TEST_F(AsyncLoads, ARefusedLoadReportsOnceAndTheSceneStays) {
  // The first text is cut off and is not JSON at all. The second is valid JSON but gives Noter a
  // field it does not have, so it is refused only when checked against the types.
  for (const char* text :
       {"{\"objects\": [", R"({"objects": [{"name": "X", "components": [{"type": "Noter", "y": 1}]}]})"}) {
    reports.clear();
    files.write("scenes/Broken.json", text);
    auto load = scene::load_async("Broken");
    step_until_ready(*load);
    // Twenty more frames, in which a repeated report would raise the count above one.
    w.step(20);
    ASSERT_EQ(reports.size(), 1u) << text;
    // scene::load_async returns the general handle, while failed and error are asked of the
    // engine's own class behind it.
    auto* async = dynamic_cast<engine::AsyncLoad*>(load.get());
    ASSERT_NE(async, nullptr);
    EXPECT_TRUE(async->failed());
    EXPECT_EQ(async->error()->text(), reports[0]);
    // A refused load does not become done, so code that waits for is_done alone would wait for
    // ever.
    EXPECT_FALSE(load->is_done());
    EXPECT_LT(load->progress(), 1.0f);
    EXPECT_EQ(w->scene_name(), "Loading");
    EXPECT_NE(scene::find("Loader"), nullptr);
    EXPECT_TRUE(g_hooks.empty());
  }
  EXPECT_NE(reports[0].find("Broken.json: /objects/0/components/0/y: unknown field"), std::string::npos)
      << reports[0];
}

}  // namespace
