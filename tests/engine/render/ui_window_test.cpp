// The UI as the real window draws it under Xvfb, pixel by pixel against a
// reference drawn on the CPU from the gathered quads: each quad's layers over the
// pixels it covers, blended in draw order. Catches a renderer that draws a
// text's ring or shadow anywhere but under its glyph, reads the wrong place of
// the atlas, or leaves seams or gaps where a big rounded panel is split into a
// plain inside and a rim.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/backend/png_writer.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/gather/font.h"
#include "engine/gather/ui_gather.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/layout.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "support/xvfb_display.h"

namespace engine {
namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// What the UI shaders draw, on the CPU, with this test's own copy of the font
// (the same glyphs in the same places as the renderer's).
class ReferenceUi {
 public:
  ReferenceUi(int w, int h, Font& font) : w_(w), h_(h), font_(font), px_(size_t(w) * size_t(h)) {}

  void draw(const UiQuad& q) {
    const int shape = int(q.params[0] + 0.5f);
    const bool under = q.under_color[3] > 0.002f;
    float x0 = q.rect[0], y0 = q.rect[1], x1 = q.rect[0] + q.rect[2], y1 = q.rect[1] + q.rect[3];
    if (under) {
      x0 = std::min(x0, q.under_rect[0]);
      y0 = std::min(y0, q.under_rect[1]);
      x1 = std::max(x1, q.under_rect[0] + q.under_rect[2]);
      y1 = std::max(y1, q.under_rect[1] + q.under_rect[3]);
    }
    for (int y = std::max(0, int(std::floor(y0))); y < std::min(h_, int(std::ceil(y1))); ++y)
      for (int x = std::max(0, int(std::floor(x0))); x < std::min(w_, int(std::ceil(x1))); ++x) {
        const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
        if (cx < x0 || cx >= x1 || cy < y0 || cy >= y1) continue;
        float a = q.color[3], b = 0;
        if (shape == int(UiShape::Rounded) || shape == int(UiShape::Circle)) {
          a *= shape_cover(cx, cy, q.rect, shape, q.params[1], q.params[2]);
          if (under)
            b = q.under_color[3] *
                shape_cover(cx, cy, q.under_rect, shape, q.under_params[0], q.under_params[1]);
        } else if (shape == int(UiShape::Glyph)) {
          a *= glyph_cover(cx, cy, q.rect, q.uv);
          if (under) b = q.under_color[3] * glyph_cover(cx, cy, q.under_rect, q.under_uv);
        }
        const float u = b * (1 - a), keep = 1 - a - u;
        Rgb& d = px_[size_t(y) * size_t(w_) + size_t(x)];
        d.r = q.color[0] * a + q.under_color[0] * u + d.r * keep;
        d.g = q.color[1] * a + q.under_color[1] * u + d.g * keep;
        d.b = q.color[2] * a + q.under_color[2] * u + d.b * keep;
      }
  }
  const Rgb& at(int x, int y_up) const { return px_[size_t(y_up) * size_t(w_) + size_t(x)]; }

 private:
  static float shape_cover(float px, float py, const float rect[4], int shape, float radius, float soft) {
    const float hw = rect[2] / 2, hh = rect[3] / 2;
    const float r = shape == int(UiShape::Circle) ? std::min(hw, hh) : std::min(radius, std::min(hw, hh));
    const float qx = std::abs(px - rect[0] - hw) - (hw - r), qy = std::abs(py - rect[1] - hh) - (hh - r);
    const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    return std::clamp(0.5f - d / std::max(soft, 1.0f), 0.0f, 1.0f);
  }
  // Glyphs lie a texel a pixel: the texel under the pixel's centre, nothing
  // outside the glyph's own box.
  float glyph_cover(float px, float py, const float rect[4], const float uv[4]) const {
    const float a = float(Font::kAtlasSize);
    const float tx = a * (uv[0] + (px - rect[0]) / rect[2] * (uv[2] - uv[0]));
    const float ty = a * (uv[1] + (py - rect[1]) / rect[3] * (uv[3] - uv[1]));
    if (tx < a * std::min(uv[0], uv[2]) || tx > a * std::max(uv[0], uv[2]) ||
        ty < a * std::min(uv[1], uv[3]) || ty > a * std::max(uv[1], uv[3]))
      return 0;
    return float(font_.texel(int(tx), int(ty))) / 255.0f;
  }
  int w_, h_;
  Font& font_;
  std::vector<Rgb> px_;
};

class UiWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::ensure_display(&why)) GTEST_SKIP() << "no display for a window test: " << why;
    if (default_font_path().empty()) GTEST_SKIP() << "DejaVu Sans Bold is not installed (fonts-dejavu-core)";
    ::register_all_types(types());
    ASSERT_TRUE(font.load(default_font_path(), error)) << error;
    WindowDesc desc;
    desc.vsync = false;
    desc.hidden = true;
    window = Window::create(desc, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window could be made: " << error;
    renderer = Renderer::create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>();
  }
  void TearDown() override {
    if (renderer) world.remove_system(renderer.get());
  }
  GameObject* widget(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = world.create_object(name, parent ? parent : canvas);
    auto* rt = o->add_component<RectTransform>();
    rt->anchored_position = position;
    rt->size_delta = size;
    return o;
  }
  Text* text(GameObject* o, const char* s, int size, bool outline) {
    auto* t = o->add_component<Text>();
    t->set_text(s);
    t->font_size = size;
    t->outline = outline;
    return t;
  }

  World world;
  Font font;
  std::string error;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  GameObject* canvas = nullptr;
};

TEST_F(UiWindow, TextsPanelsAndButtonsLookAsTheirQuadsSay) {
  // An opaque backdrop a little inside the screen (so not a full-screen dim),
  // then a big translucent rounded panel, a rounded button with an outlined
  // label, a text with a drop shadow and a dot.
  GameObject* backdrop = world.create_object("Backdrop", canvas);
  auto* brt = backdrop->add_component<RectTransform>();
  brt->anchor_min = {0, 0};
  brt->anchor_max = {1, 1};
  brt->size_delta = {-16, -16};
  backdrop->add_component<Image>()->color = {0.3f, 0.35f, 0.5f, 1};
  GameObject* panel = widget("Panel", {0, 300}, {821, 563});  // edges off the pixel grid
  auto* pimg = panel->add_component<Image>();
  pimg->shape = ImageShape::Rounded;
  pimg->corner_radius = 60;
  pimg->color = {0.95f, 0.95f, 1, 0.9f};
  text(widget("Title", {0, 120}, {800, 200}, panel), "OK!", 130, true)->color = {1, 0.3f, 0.4f, 1};
  text(widget("Note", {0, -120}, {800, 120}, panel), "Agy", 70, false)->color = {0.2f, 0.2f, 0.5f, 1};
  GameObject* button = widget("Button", {0, -300}, {480, 160});
  auto* bimg = button->add_component<Image>();
  bimg->shape = ImageShape::Rounded;
  bimg->corner_radius = 80;
  bimg->color = {1, 0.7f, 0, 1};
  button->add_component<Button>();
  text(widget("Label", {0, 0}, {480, 160}, button), "GO", 90, true);
  // A translucent button: its shadow shows through all of its face.
  GameObject* faded = widget("FadedButton", {0, -780}, {480, 140});
  auto* fimg = faded->add_component<Image>();
  fimg->shape = ImageShape::Rounded;
  fimg->corner_radius = 40;
  fimg->color = {1, 1, 1, 0.6f};
  faded->add_component<Button>();
  GameObject* dot = widget("Dot", {0, -600}, {90, 90});
  auto* dimg = dot->add_component<Image>();
  dimg->shape = ImageShape::Circle;
  dimg->color = {0.2f, 0.8f, 0.4f, 0.8f};

  renderer->set_keep_last_frame(true);
  world.add_system(renderer.get());
  world.set_renders(true);
  auto dir = std::filesystem::temp_directory_path() / ("gr_ui_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string first_path = (dir / "first.png").string(), path = (dir / "ui.png").string();
  world.step_frame(1.0f / 60);
  ASSERT_TRUE(renderer->save_screenshot(first_path, error)) << error;
  window->swap();
  renderer->draw_scene();
  ASSERT_TRUE(renderer->save_screenshot(path, error)) << error;
  window->swap();
  int w = 0, h = 0, fw = 0, fh = 0;
  std::vector<uint8_t> rgba, first;
  ASSERT_TRUE(read_png(path, w, h, rgba, error)) << error;
  ASSERT_TRUE(read_png(first_path, fw, fh, first, error)) << error;
  std::filesystem::remove_all(dir);

  std::vector<UiQuad> quads;
  gather_ui(layout_ui(w, h), font, nullptr, quads);
  ReferenceUi reference(w, h, font);
  int glyphs = 0;
  for (const UiQuad& q : quads) {
    reference.draw(q);
    if (int(q.params[0] + 0.5f) == int(UiShape::Glyph)) ++glyphs;
  }
  EXPECT_EQ(glyphs, 3 + 3 + 2) << "one quad a glyph, with its ring or shadow";

  // The first picture holds the texts alone, on the clear colour: the middle of
  // the big panel (between its two texts) is the colour of the screen's corner.
  // The shapes come with the second picture.
  {
    ASSERT_EQ(fw, w);
    ASSERT_EQ(fh, h);
    const UiQuad* big_panel = nullptr;
    for (const UiQuad& q : quads)
      if (int(q.params[0] + 0.5f) == int(UiShape::Rounded) &&
          (!big_panel || q.rect[2] * q.rect[3] > big_panel->rect[2] * big_panel->rect[3]))
        big_panel = &q;
    ASSERT_NE(big_panel, nullptr);
    auto pixel = [&](int x, int y_up) { return &first[(size_t(h - 1 - y_up) * size_t(w) + size_t(x)) * 4]; };
    const uint8_t* middle = pixel(int(big_panel->rect[0] + big_panel->rect[2] / 2),
                                  int(big_panel->rect[1] + big_panel->rect[3] / 2));
    const uint8_t* corner = pixel(12, 12);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(middle[c], corner[c]) << "channel " << c;
    int first_dark = 0;
    for (size_t i = 0; i < first.size(); i += 4)
      if (first[i] < 60 && first[i + 1] < 60 && first[i + 2] < 70) ++first_dark;
    EXPECT_GT(first_dark, 500) << "the texts' outline rings are in the first picture";
  }

  int worst = 0, worst_x = 0, worst_y = 0, dark = 0;
  for (int y = 12; y < h - 12; ++y)
    for (int x = 12; x < w - 12; ++x) {
      const uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
      const Rgb& e = reference.at(x, y);
      const float want[3] = {e.r, e.g, e.b};
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(int(p[c]) - int(std::lround(std::clamp(want[c], 0.0f, 1.0f) * 255)));
        if (diff > worst) {
          worst = diff;
          worst_x = x;
          worst_y = y;
        }
      }
      if (p[0] < 60 && p[1] < 60 && p[2] < 70) ++dark;
    }
  EXPECT_LE(worst, 3) << "at " << worst_x << ", " << worst_y << " (y up)";
  EXPECT_GT(dark, 500) << "the outline rings";
}

// Model pictures live in an atlas whose texture starts short and grows as
// pictures need rows: a picture drawn before it grew must look the same after,
// and the one that made it grow must be there.
TEST_F(UiWindow, PicturesKeepTheirLookWhenTheAtlasGrows) {
  renderer->set_keep_last_frame(true);
  world.add_system(renderer.get());
  world.set_renders(true);
  auto dir = std::filesystem::temp_directory_path() / ("gr_pictures_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y_up) const {
      return &rgba[(size_t(h - 1 - y_up) * size_t(w) + size_t(x)) * 4];
    }
  };
  auto shot = [&](const char* name) {
    Shot s;
    const std::string path = (dir / name).string();
    EXPECT_TRUE(renderer->save_screenshot(path, error)) << error;
    EXPECT_TRUE(read_png(path, s.w, s.h, s.rgba, error)) << error;
    return s;
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.step_frame(1.0f / 60);
      window->swap();
    }
  };
  // A small picture (fits the first rows), then a tall one beside it (does not).
  widget("Small", {-300, 0}, {60, 60})->add_component<Image>()->sprite.path = "cube";
  frames(3);
  const Shot before = shot("before.png");
  widget("Tall", {200, 0}, {200, 200})->add_component<Image>()->sprite.path = "sphere";
  frames(3);
  const Shot after = shot("after.png");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(before.w, after.w);
  ASSERT_EQ(before.h, after.h);

  auto place = [&](const char* name) {
    for (const UiElement& e : layout_ui(before.w, before.h))
      if (e.object && e.object->name() == name) return e.rect;
    ADD_FAILURE() << name << " is not laid out";
    return UiRect{};
  };
  const UiRect small = place("Small"), tall = place("Tall");
  int changed = 0, small_ink = 0, tall_ink = 0;
  const uint8_t* corner = before.at(12, 12);
  for (int y = int(small.y); y < int(small.top()); ++y)
    for (int x = int(small.x); x < int(small.right()); ++x) {
      if (std::memcmp(before.at(x, y), after.at(x, y), 3) != 0) ++changed;
      if (std::memcmp(before.at(x, y), corner, 3) != 0) ++small_ink;
    }
  for (int y = int(tall.y); y < int(tall.top()); ++y)
    for (int x = int(tall.x); x < int(tall.right()); ++x)
      if (std::memcmp(after.at(x, y), corner, 3) != 0) ++tall_ink;
  EXPECT_GT(small_ink, int(small.width * small.height) / 8) << "the cube's picture is drawn";
  EXPECT_EQ(changed, 0) << "the cube's picture moved or changed when the atlas grew";
  EXPECT_GT(tall_ink, int(tall.width * tall.height) / 8) << "the sphere's picture is drawn";
}

}  // namespace
}  // namespace engine
