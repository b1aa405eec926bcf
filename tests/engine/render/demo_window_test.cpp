// The real window under Xvfb: the demo scene runs a few frames and its
// screenshot shows a scene, with the button's label drawn on the button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/assets/scene_loader.h"
#include "engine/backend/png_writer.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/layout.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "support/xvfb_display.h"

namespace engine {
namespace {

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // top row first
  const uint8_t* at(int x, int y_up) const {
    return &rgba[(size_t(h - 1 - y_up) * size_t(w) + size_t(x)) * 4];
  }
};

// The demo scene loaded into a world with physics (the shadows find the floor by
// ray casts), and a real window with its renderer; skipped without a display.
class DemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::ensure_display(&why)) GTEST_SKIP() << "no display for a window test: " << why;
    ::register_all_types(types());
    seed_random(1);  // the backdrop's cubes fall the same way every run
    world.add_system(&physics);
    ASSERT_TRUE(loader.load_now("Demo")) << loader.last_error()->text();
    WindowDesc desc;
    desc.vsync = false;
    window = Window::create(desc, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window could be made: " << error;
    renderer = Renderer::create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
  }
  void TearDown() override {
    if (renderer) world.remove_system(renderer.get());
    world.remove_system(&physics);
  }

  World world;
  PhysicsSystem physics;
  SceneLoader loader{world};  // lives with the world it loaded into
  std::string error;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(DemoWindow, ScreenshotShowsTheSceneWithTheButtonLabelDrawn) {
  renderer->set_keep_last_frame(true);
  world.add_system(renderer.get());
  world.set_renders(true);
  for (int i = 0; i < 30; ++i) {
    world.step_frame(1.0f / 60);
    window->swap();
    // The first frame is the sky and the UI alone, for an earlier first picture;
    // the models come with the second.
    if (i == 0) {
      EXPECT_EQ(renderer->stats().triangles, 0);
    }
    if (i == 1) {
      EXPECT_GT(renderer->stats().triangles, 0);
    }
  }

  auto dir = std::filesystem::temp_directory_path() / ("gr_demo_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "demo.png").string();
  ASSERT_TRUE(renderer->save_screenshot(path, error)) << error;
  Pixels px;
  ASSERT_TRUE(read_png(path, px.w, px.h, px.rgba, error)) << error;
  int dw, dh;
  window->drawable_size(dw, dh);
  EXPECT_EQ(px.w, dw);
  EXPECT_EQ(px.h, dh);

  // Many distinct colours (quantised to 4 bits a channel): shading, fog, models, UI.
  std::set<int> colours;
  for (size_t i = 0; i < px.rgba.size(); i += 4)
    colours.insert(px.rgba[i] >> 4 << 8 | px.rgba[i + 1] >> 4 << 4 | px.rgba[i + 2] >> 4);
  EXPECT_GT(colours.size(), 150u);

  // The button is orange with white letters: inside its label's rectangle there
  // must be plenty of both.
  std::vector<UiElement> ui = layout_ui(px.w, px.h);
  const UiElement* label = nullptr;
  for (const UiElement& e : ui)
    if (e.object->path() == "/Canvas/Panel/ColorButton/Label") label = &e;
  ASSERT_NE(label, nullptr);
  int white = 0, orange = 0, total = 0;
  for (int y = int(label->rect.y) + 2; y < int(label->rect.top()) - 2; ++y)
    for (int x = int(label->rect.x) + 2; x < int(label->rect.right()) - 2; ++x) {
      const uint8_t* p = px.at(x, y);
      ++total;
      if (p[0] > 235 && p[1] > 225 && p[2] > 215)
        ++white;
      else if (p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 120)
        ++orange;
    }
  ASSERT_GT(total, 1000);
  EXPECT_GT(white, total / 50) << "the label's letters";
  EXPECT_GT(orange, total / 3) << "the button's face";

  // The sky fills most of the top rows, in the camera's background colour.
  std::map<int, int> top;
  for (int y = px.h - 10; y < px.h; ++y)
    for (int x = 0; x < px.w; ++x) {
      const uint8_t* p = px.at(x, y);
      ++top[p[0] << 16 | p[1] << 8 | p[2]];
    }
  auto most = std::max_element(top.begin(), top.end(), [](auto& a, auto& b) { return a.second < b.second; });
  EXPECT_NEAR(most->first >> 16, 0x9f, 3);
  EXPECT_NEAR(most->first >> 8 & 255, 0xdc, 3);
  EXPECT_NEAR(most->first & 255, 0xf7, 3);

  // A handful of draw calls for the whole frame.
  EXPECT_LE(renderer->stats().draw_calls, 30);
  EXPECT_GT(renderer->stats().mesh_instances, 40);
  if (const char* keep = std::getenv("GR_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(dir);
}

// A flat colour over the whole screen drawn first of the UI (the death screen's
// dimming) is laid over the world in the world's own shaders: the picture must
// be the one that blending the quad over the world gives. The same quad kept a
// few pixels off the edges is blended as usual and is the reference.
TEST_F(DemoWindow, AFullScreenDimLooksAsIfBlendedOverTheWorld) {
  world.add_system(renderer.get());
  world.set_renders(true);
  for (int i = 0; i < 5; ++i) {
    world.step_frame(1.0f / 60);
    window->swap();
  }
  // Under the demo's own canvas: the dim is the UI's first quad.
  GameObject* under = world.create_object("Dim Canvas");
  under->add_component<Canvas>()->sort_order = -1;
  GameObject* dim = world.create_object("Dim", under);
  auto* rt = dim->add_component<RectTransform>();
  rt->anchor_min = {0, 0};
  rt->anchor_max = {1, 1};
  dim->add_component<Image>()->color = {0.08f, 0.06f, 0.2f, 0.55f};

  auto frame = [&](Vec2 size_delta, Pixels& px) {
    rt->size_delta = size_delta;
    renderer->draw_scene();  // the scene stands still between the two
    std::vector<uint8_t> rgba;
    auto dir = std::filesystem::temp_directory_path() / ("gr_dim_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "dim.png").string();
    ASSERT_TRUE(renderer->save_screenshot(path, error)) << error;
    window->swap();
    ASSERT_TRUE(read_png(path, px.w, px.h, px.rgba, error)) << error;
    std::filesystem::remove_all(dir);
  };
  Pixels veiled, blended;
  frame({0, 0}, veiled);
  const int veiled_calls = renderer->stats().draw_calls;
  frame({-24, -24}, blended);
  const int blended_calls = renderer->stats().draw_calls;
  ASSERT_EQ(veiled.w, blended.w);
  ASSERT_EQ(veiled.h, blended.h);
  EXPECT_EQ(veiled_calls + 1, blended_calls) << "the dim drawn with the world, not as a pass of its own";

  // Inside the reference's quad every pixel matches to a level of rounding; the
  // dim shows (the frame is darker than the demo's bright sky).
  const int margin = 20;
  int worst = 0;
  long sum = 0, n = 0;
  for (int y = margin; y < veiled.h - margin; ++y)
    for (int x = margin; x < veiled.w - margin; ++x) {
      const uint8_t* a = veiled.at(x, y);
      const uint8_t* b = blended.at(x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
      sum += a[0] + a[1] + a[2];
      ++n;
    }
  EXPECT_LE(worst, 2);
  EXPECT_LT(sum / n, 3 * 150) << "the dim is missing";
}

}  // namespace
}  // namespace engine
