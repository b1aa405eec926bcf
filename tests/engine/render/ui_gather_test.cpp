// UI quads from laid-out canvases: shapes, button looks, texts and pictures.

#include "engine/gather/ui_gather.h"

#include "engine/ui/layout.h"
#include "platform/ui.h"
#include "render_fixture.h"

namespace engine {
namespace {

// Builds widgets on one canvas, lays them out at 540 x 960 and picks the resulting quads by the
// object they came from. Sizes given to widgets are in reference pixels, twice those that come
// out.
class UiGather : public RenderWorldTest {
 protected:
  void SetUp() override {
    std::string error;
    if (default_font_path().empty()) GTEST_SKIP() << "DejaVu Sans Bold is not installed (fonts-dejavu-core)";
    ASSERT_TRUE(font.load(default_font_path(), error)) << error;
    canvas = object("Canvas");
    add<Canvas>(canvas);
  }
  // A widget of `w` x `h` reference pixels centred on the canvas.
  GameObject* widget(const char* name, float w, float h, GameObject* parent = nullptr) {
    // Without a parent the widget goes on the canvas; one outside a canvas would not be part of
    // the layout under test.
    GameObject* o = object(name, {}, parent ? parent : canvas);
    auto* rt = add<RectTransform>(o);
    rt->size_delta = {w, h};
    return o;
  }
  std::vector<UiQuad> gather(const PictureLookup& pictures = nullptr) {
    std::vector<UiQuad> out;
    gather_ui(layout_ui(540, 960), font, pictures, out);
    return out;
  }
  // The quads of one object with one shape, in drawing order; params[0] holds the shape. The
  // pointers lead into `qs`, so the caller must keep that vector alive and unchanged while using
  // them.
  static std::vector<const UiQuad*> of(const std::vector<UiQuad>& qs, GameObject* o, UiShape shape) {
    std::vector<const UiQuad*> r;
    for (const UiQuad& q : qs)
      if (q.source == o && int(q.params[0]) == int(shape)) r.push_back(&q);
    return r;
  }
  Font font;
  GameObject* canvas = nullptr;
};

TEST_F(UiGather, ImagesKeepTheirShapeColourAndScaledCornerRadius) {
  GameObject* panel = widget("Panel", 400, 200);
  auto* img = add<Image>(panel);
  img->shape = ImageShape::Rounded;
  img->corner_radius = 40;
  img->color = {0.2f, 0.4f, 0.6f, 1};
  GameObject* dot = widget("Dot", 50, 50);
  add<Image>(dot)->shape = ImageShape::Circle;
  GameObject* clear = widget("Clear", 50, 50);
  // Only the alpha is 0, so it is transparency and not colour that leaves this image out.
  add<Image>(clear)->color = {1, 1, 1, 0};

  std::vector<UiQuad> qs = gather();
  auto rounded = of(qs, panel, UiShape::Rounded);
  ASSERT_EQ(rounded.size(), 1u);
  // 540 x 960 is half the reference size.
  EXPECT_FLOAT_EQ(rounded[0]->rect[2], 200);
  EXPECT_FLOAT_EQ(rounded[0]->rect[3], 100);
  // Centred: (540 - 200) / 2 = 170.
  EXPECT_FLOAT_EQ(rounded[0]->rect[0], 170);
  // The radius is scaled with the rectangle, 40 to 20; left unscaled, corners would look rounder
  // on small screens.
  EXPECT_FLOAT_EQ(rounded[0]->params[1], 20);
  EXPECT_FLOAT_EQ(rounded[0]->color[2], 0.6f);
  EXPECT_EQ(of(qs, dot, UiShape::Circle).size(), 1u);
  for (const UiQuad& q : qs) EXPECT_NE(q.source, clear) << "fully clear images add nothing";
}

TEST_F(UiGather, ButtonLabelsAreGlyphsInsideTheButton) {
  GameObject* button = widget("Start", 400, 120);
  add<Image>(button)->shape = ImageShape::Rounded;
  add<Button>(button);
  GameObject* label = widget("Label", 400, 120, button);
  auto* t = add<Text>(label);
  t->set_text("PLAY");
  t->font_size = 60;

  std::vector<UiQuad> qs = gather();
  auto face = of(qs, button, UiShape::Rounded);
  // Face and shadow share one quad: the under_ fields describe what is drawn beneath the main
  // shape, so the count stays at 1.
  ASSERT_EQ(face.size(), 1u) << "the face, its soft shadow under it";
  const UiQuad* f = face[0];
  // The shadow: wider than the face, lower, faint and softer.
  EXPECT_LT(f->under_rect[0], f->rect[0]);
  EXPECT_GT(f->under_rect[2], f->rect[2]);
  // y grows upward, so a smaller y puts the shadow lower on the screen.
  EXPECT_LT(f->under_rect[1], f->rect[1]);
  EXPECT_GT(f->under_color[3], 0);
  EXPECT_LT(f->under_color[3], 0.5f);
  // Softness sits at different places in the two arrays: after the corner radius in params, at
  // index 1 in under_params.
  EXPECT_GT(f->under_params[1], f->params[2]);
  auto glyphs = of(qs, label, UiShape::Glyph);
  // The four letters of PLAY give four quads, since each letter's shadow rides in its own quad's
  // under_ fields.
  ASSERT_EQ(glyphs.size(), 4u) << "each letter with its shadow";
  for (const UiQuad* g : glyphs) {
    EXPECT_GT(g->under_color[3], 0);
    EXPECT_GE(g->rect[0], f->rect[0]);
    EXPECT_LE(g->rect[0] + g->rect[2], f->rect[0] + f->rect[2]);
    EXPECT_GE(g->rect[1], f->rect[1] - 2);
    EXPECT_LE(g->rect[1] + g->rect[3], f->rect[1] + f->rect[3]);
  }
  // Drawn after the face, so they show on it.
  EXPECT_GT(glyphs[0], f);
}

TEST_F(UiGather, PressedButtonsSinkAndTintAndDisabledOnesFade) {
  GameObject* button = widget("Start", 400, 120);
  auto* img = add<Image>(button);
  img->color = {1, 0.5f, 0.2f, 1};
  auto* b = add<Button>(button);
  b->pressed_tint = {0.5f, 0.5f, 0.5f, 1};
  GameObject* label = widget("Label", 400, 120, button);
  add<Text>(label)->set_text("GO");

  // Gathered before the press, as the measure for the pressed look. Both vectors are kept because
  // the pointers below lead into them.
  std::vector<UiQuad> up = gather();
  b->set_pressed(true);
  std::vector<UiQuad> down = gather();
  // An image whose shape was never set comes out as a solid rectangle.
  const UiQuad* u = of(up, button, UiShape::Solid)[0];
  const UiQuad* d = of(down, button, UiShape::Solid)[0];
  EXPECT_LT(d->rect[2], u->rect[2]);
  // Left edge plus half the width is the centre. It must match in both states, or the button would
  // seem to slide sideways when pressed.
  EXPECT_FLOAT_EQ(d->rect[0] + d->rect[2] / 2, u->rect[0] + u->rect[2] / 2) << "shrinks about its centre";
  // The tint multiplies the image's colour channel by channel: 1 * 0.5 = 0.5 for red and 0.5 * 0.5
  // = 0.25 for green.
  EXPECT_FLOAT_EQ(d->color[0], 0.5f);
  EXPECT_FLOAT_EQ(d->color[1], 0.25f);
  // The label sinks with it.
  EXPECT_LT(of(down, label, UiShape::Glyph).back()->rect[3],
            of(up, label, UiShape::Glyph).back()->rect[3] + 0.01f);

  // Released first, so that the disabled look is measured without the pressed tint and shrinking
  // mixed in.
  b->set_pressed(false);
  b->interactable = false;
  std::vector<UiQuad> disabled = gather();
  const UiQuad* off = of(disabled, button, UiShape::Solid)[0];
  // The alpha goes from 1 to 0.5, and the red, which was 1, drops as well: a disabled button is
  // both see-through and duller.
  EXPECT_FLOAT_EQ(off->color[3], 0.5f);
  EXPECT_LT(off->color[0], 1);
}

TEST_F(UiGather, TextsCarryTheirOutlineRingOrDropShadowUnderEachGlyph) {
  GameObject* title = widget("Title", 800, 200);
  auto* t = add<Text>(title);
  t->set_text("A");
  t->font_size = 100;
  t->outline = true;
  GameObject* note = widget("Note", 800, 200);
  auto* n = add<Text>(note);
  // No outline is asked for here, so this text shows what a plain one gets by default, a drop
  // shadow.
  n->set_text("A");
  n->font_size = 100;
  std::vector<UiQuad> qs = gather();

  auto ringed = of(qs, title, UiShape::Glyph);
  ASSERT_EQ(ringed.size(), 1u) << "one quad draws the glyph and its ring";
  const UiQuad& fill = *ringed[0];
  // The glyph keeps its own bright colour while the dark ring lies in the under_ fields, mostly
  // opaque, unlike the faint shadow checked further down.
  EXPECT_FLOAT_EQ(fill.color[0], 1);
  EXPECT_LT(fill.under_color[0], 0.2f);
  EXPECT_GT(fill.under_color[3], 0.5f);
  // The ring is larger on every side and is its own atlas entry.
  EXPECT_LT(fill.under_rect[0], fill.rect[0]);
  EXPECT_LT(fill.under_rect[1], fill.rect[1]);
  EXPECT_GT(fill.under_rect[0] + fill.under_rect[2], fill.rect[0] + fill.rect[2]);
  EXPECT_GT(fill.under_rect[1] + fill.under_rect[3], fill.rect[1] + fill.rect[3]);
  EXPECT_NE(fill.under_uv[0], fill.uv[0]);

  auto shadowed = of(qs, note, UiShape::Glyph);
  ASSERT_EQ(shadowed.size(), 1u);
  const UiQuad& g = *shadowed[0];
  // The same glyph a few pixels lower, faint and dark.
  EXPECT_FLOAT_EQ(g.under_rect[0], g.rect[0]);
  EXPECT_FLOAT_EQ(g.under_rect[2], g.rect[2]);
  EXPECT_LT(g.under_rect[1], g.rect[1]);
  EXPECT_GT(g.under_rect[1], g.rect[1] - 10);
  // The shadow reuses the glyph's own atlas entry, unlike the ring, so it costs no further space
  // in the atlas.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.under_uv[i], g.uv[i]);
  EXPECT_LT(g.under_color[3], 0.5f);
}

TEST_F(UiGather, ModelPicturesComeFromTheLookupOrAreLeftOut) {
  GameObject* portrait = widget("Portrait", 200, 300);
  add<Image>(portrait)->set_sprite({"models/demo_grumlet.json"});
  std::string asked;
  int asked_w = 0, asked_h = 0;
  // Stands in for the picture store: it notes what was asked, fills in the atlas coordinates and
  // returns true for found.
  PictureLookup found = [&](const std::string& s, int w, int h, float uv[4]) {
    asked = s;
    asked_w = w;
    asked_h = h;
    uv[0] = 0;
    uv[1] = 0;
    uv[2] = 0.25f;
    uv[3] = 0.5f;
    return true;
  };
  std::vector<UiQuad> qs = gather(found);
  auto pics = of(qs, portrait, UiShape::Picture);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(asked, "models/demo_grumlet.json");
  // The lookup is asked for the size on screen, not the reference size: 200 x 300 halves to 100 x
  // 150, so a picture can be made at the resolution it is shown at.
  EXPECT_EQ(asked_w, 100);
  EXPECT_EQ(asked_h, 150);
  // The value written by the lookup reaches the quad unchanged.
  EXPECT_FLOAT_EQ(pics[0]->uv[2], 0.25f);

  PictureLookup missing = [](const std::string&, int, int, float*) { return false; };
  // When the lookup returns false the widget adds no quad of any shape, so no plain box shows
  // where the picture would be.
  for (const UiQuad& q : gather(missing)) EXPECT_NE(q.source, portrait);
}

}  // namespace
}  // namespace engine
