// The real window under Xvfb: plain surfaces, the danger look and its bold form
// drawn from one batch of cubes, each instance with the look of its own finish.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/backend/png_writer.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "support/xvfb_display.h"

namespace engine {
namespace {

struct Rgb {
  int r, g, b;
  int brightness() const { return r + g + b; }
};

class MeshVariantsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::ensure_display(&why)) GTEST_SKIP() << "no display for a window test: " << why;
    WindowDesc desc;
    desc.vsync = false;
    window = Window::create(desc, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window could be made: " << error;
    renderer = Renderer::create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
  }

  // Draws three grey cubes side by side in one batch, left to right with the
  // finishes `finishes`, seen face on; samples a grid over each cube's front face.
  void draw_cubes(const float (&finishes)[3]) {
    int w = 0, h = 0;
    window->drawable_size(w, h);
    FrameDraws frame;
    frame.camera.found = true;
    frame.camera.position = {0, 0, -9};
    frame.camera.sky = {0.5f, 0.7f, 0.9f, 1};
    frame.camera.view_proj = Mat4::perspective(40, float(w) / float(h), 0.3f, 100) *
                             Mat4::view(frame.camera.position, Quat::identity());
    const int slot = renderer->models().get("cube")->first_slot;
    frame.opaque.resize(size_t(slot) + 1);
    for (int i = 0; i < 3; ++i) {
      InstanceData d;
      Mat4 m = Mat4::trs({float(i - 1) * 1.5f, 0, 0}, Quat::identity(), {1, 1, 1});
      std::copy(m.m, m.m + 16, d.model);
      std::fill(d.color, d.color + 3, 0.5f);
      d.color[3] = 1;
      d.finish[0] = finishes[i];
      frame.opaque[size_t(slot)].push_back(d);
    }
    frame.opaque_order = {slot};
    renderer->draw(frame, w, h);
    auto dir = std::filesystem::temp_directory_path() / ("gr_variants_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "cubes.png").string();
    ASSERT_TRUE(renderer->save_screenshot(path, error)) << error;
    window->swap();
    int pw = 0, ph = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(read_png(path, pw, ph, rgba, error)) << error;
    std::filesystem::remove_all(dir);
    for (int i = 0; i < 3; ++i) {
      faces[i].clear();
      for (float fy = -0.35f; fy <= 0.36f; fy += 0.07f)
        for (float fx = -0.35f; fx <= 0.36f; fx += 0.07f) {
          Vec3 ndc = frame.camera.view_proj.project_point({float(i - 1) * 1.5f + fx, fy, -0.5f});
          const int x = std::clamp(int((ndc.x * 0.5f + 0.5f) * float(pw)), 0, pw - 1);
          const int y = std::clamp(int((0.5f - ndc.y * 0.5f) * float(ph)), 0, ph - 1);  // rows top down
          const uint8_t* p = &rgba[(size_t(y) * size_t(pw) + size_t(x)) * 4];
          faces[i].push_back({p[0], p[1], p[2]});
        }
    }
  }

  static int spread(const std::vector<Rgb>& px) {
    auto [lo, hi] = std::minmax_element(
        px.begin(), px.end(), [](const Rgb& a, const Rgb& b) { return a.brightness() < b.brightness(); });
    return hi->brightness() - lo->brightness();
  }
  static bool any(const std::vector<Rgb>& px, bool (*test)(const Rgb&)) {
    return std::any_of(px.begin(), px.end(), test);
  }

  std::string error;
  World world;  // the scene the renderer's UI pass reads: empty
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::vector<Rgb> faces[3];
};

bool grey(const Rgb& c) { return std::abs(c.r - c.b) < 24 && std::abs(c.r - c.g) < 24; }
bool yellow(const Rgb& c) { return c.r > 200 && c.g > 170 && c.b < 90; }
bool black(const Rgb& c) { return c.brightness() < 90; }

TEST_F(MeshVariantsWindow, EachInstanceOfABatchWearsItsOwnFinish) {
  // Each finish in each place, so that no look follows the order of the batch.
  const float orders[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    draw_cubes(order);
    for (int i = 0; i < 3; ++i) {
      const auto& px = faces[i];
      SCOPED_TRACE("finish " + std::to_string(int(order[i])) + " at place " + std::to_string(i));
      if (order[i] == 0) {
        // Plain: one even grey over the face's middle, no bands, no glow.
        EXPECT_LT(spread(px), 30);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), grey));
      } else if (order[i] == 1) {
        // The danger look: dark bands over a warm glow.
        EXPECT_GT(spread(px), 90);
        long r = 0, b = 0;
        for (const Rgb& c : px) r += c.r, b += c.b;
        EXPECT_GT(r, b + 25 * long(px.size())) << "no warm glow: r " << r / long(px.size()) << " b "
                                               << b / long(px.size()) << " spread " << spread(px);
      } else {
        // Bold: black and yellow, whatever the cube's own grey.
        EXPECT_TRUE(any(px, yellow));
        EXPECT_TRUE(any(px, black));
      }
    }
  }
}

}  // namespace
}  // namespace engine
