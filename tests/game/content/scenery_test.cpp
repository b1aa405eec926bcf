// The Game scene's scenery: the background cubes around every level (drawn in a
// window in one call, behind the lane), the bonus floor's palette and the birds.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/backend/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/presentation/bird_manager.h"
#include "game/presentation/color_changer.h"
#include "platform/render.h"
#include "support/content_world.h"
#include "support/xvfb_display.h"

using content_test::ContentWorld;

namespace {

std::vector<GameObject*> children(GameObject& o) {
  std::vector<GameObject*> out;
  for (int i = 0; i < o.transform().child_count(); ++i) out.push_back(&o.transform().child(i)->game_object());
  return out;
}

TEST(Scenery, EveryLevelOfTheGameIsSurroundedByItsDistantCubes) {
  for (int level : {0, 5, 12}) {
    SCOPED_TRACE(level);
    ContentWorld w;
    w.store("CurrentLevelEasy", level);
    ASSERT_TRUE(w.load());
    w.step();
    std::vector<GameObject*> cubes = children(w.find("/BackgroundParent"));
    ASSERT_EQ(cubes.size(), 300u);
    for (GameObject* c : cubes) {
      const MeshRenderer* r = c->get_component<MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->distant);
      EXPECT_EQ(r->mesh(), "cube") << "one batch, one draw call";
    }
  }
}

TEST(Scenery, TheBonusPaletteIsTwentyColoursAndTheFloorsOwnComesBack) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  const ColorChanger& cc = w.get<ColorChanger>("/Floor");
  ASSERT_EQ(cc.Colors.size(), 21u);
  EXPECT_EQ(cc.Colors[20], w.get<MeshRenderer>("/Floor").get_color())
      << "entry 20 is the floor's scene colour";
  for (size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const Color c = cc.Colors[i];
    EXPECT_EQ(c.a, 1);
    // Never near the gold of the stars and the character (a warm, bright
    // yellow), so they stay visible on the flickering floor.
    EXPECT_FALSE(c.r > 0.7f && c.g > 0.55f && c.b < 0.4f);
    const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    EXPECT_GT(luma, 0.2f);
    EXPECT_LT(luma, 0.65f) << "no flashes toward white";
  }
}

TEST(Scenery, TheBirdsRingIsTurnedByItsManager) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  GameObject& holder = w.find("/BirdHolder");
  const BirdManager* birds = holder.get_component<BirdManager>();
  ASSERT_NE(birds, nullptr);
  ASSERT_GE(birds->Birds.size(), 3u);
  std::set<float> angles;
  for (const ObjectRef& pivot : birds->Birds) {
    ASSERT_TRUE(pivot);
    EXPECT_EQ(pivot->transform().parent(), &holder.transform());
    ASSERT_EQ(pivot->transform().child_count(), 1);
    const GameObject& bird = pivot->transform().child(0)->game_object();
    EXPECT_GT(bird.transform().local_position().length(), 0.5f) << "out on the ring";
    ASSERT_NE(bird.get_component<MeshRenderer>(), nullptr);
    EXPECT_EQ(bird.get_component<MeshRenderer>()->mesh(), "models/bird.json");
    angles.insert(std::round(pivot->transform().local_rotation().to_euler().y));
  }
  EXPECT_EQ(angles.size(), birds->Birds.size()) << "spread round the ring";
}

// In a window: the background adds one draw call and shows around the floor.
TEST(SceneryWindow, TheBackgroundIsDrawnInOneCallBehindTheLane) {
  std::string why;
  if (!test::ensure_display(&why)) GTEST_SKIP() << "no display for a window test: " << why;
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step(30);

  engine::WindowDesc desc;
  desc.vsync = false;
  std::string error;
  auto window = engine::Window::create(desc, &error);
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 window could be made: " << error;
  // The world drawn in full every frame, though it stands still here: its draw calls are counted.
  engine::RendererDesc drawn_in_full;
  drawn_in_full.keep_still_world = false;
  auto renderer = engine::Renderer::create(*window, drawn_in_full, &error);
  ASSERT_TRUE(renderer) << error;
  auto frame = [&](std::vector<uint8_t>& pixels) {
    renderer->draw_scene();
    std::string path = ::testing::TempDir() + "scenery.png";
    int pw = 0, ph = 0;
    ASSERT_TRUE(renderer->save_screenshot(path, error)) << error;
    window->swap();
    ASSERT_TRUE(engine::read_png(path, pw, ph, pixels, error)) << error;
  };
  std::vector<uint8_t> with, without;
  // The first frame is the sky and the UI alone; the second brings the models
  // and draws the HUD's model pictures; from the third on the frame is steady.
  frame(with);
  frame(with);
  frame(with);
  const engine::RenderStats shown = renderer->stats();
  w.find("/BackgroundParent").set_active(false);
  frame(without);
  const engine::RenderStats hidden = renderer->stats();
  EXPECT_EQ(shown.draw_calls, hidden.draw_calls + 1);
  EXPECT_GT(shown.mesh_instances, hidden.mesh_instances + 30) << "many cubes in view";
  EXPECT_LE(shown.draw_calls, 50);

  // The cubes change a good share of the picture (the sky around the floor) and
  // never the lane in front of the character (the bottom middle of the screen).
  ASSERT_EQ(with.size(), without.size());
  int w_px = 0, h_px = 0;
  window->drawable_size(w_px, h_px);
  size_t changed = 0, lane_changed = 0;
  for (int y = 0; y < h_px; ++y)
    for (int x = 0; x < w_px; ++x) {
      const size_t i = (size_t(y) * size_t(w_px) + size_t(x)) * 4;
      const bool differs = std::abs(int(with[i]) - int(without[i])) +
                               std::abs(int(with[i + 1]) - int(without[i + 1])) +
                               std::abs(int(with[i + 2]) - int(without[i + 2])) >
                           12;
      changed += differs;
      if (y > h_px * 3 / 4 && std::abs(x - w_px / 2) < w_px / 8) lane_changed += differs;
    }
  EXPECT_GT(changed, size_t(w_px) * size_t(h_px) / 20);
  EXPECT_EQ(lane_changed, 0u);
}

}  // namespace
