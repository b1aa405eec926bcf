/*
 * Turns laid-out canvas elements into a flat list of quads whose order is the draw order.
 * gather_ui walks the elements, shrinks those that belong to a held button and passes each
 * rectangle to UiGather::element, which appends the image first and the text after it. Text goes
 * through layout_text for placement and then push_glyphs, which decides whether a ring or shadow
 * shares its glyph's quad or gets one of its own. Everything appends to the one vector the caller
 * supplies, so moving a step changes what covers what.
 */
#include "engine/gather/ui_gather.h"

#include <algorithm>
#include <cmath>

#include "engine/gather/text_layout.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

UiQuad ui_quad(float x, float y, float w, float h, Color color, UiShape shape, float radius, float soft,
               const float* uv) {
  // Value-initialising leaves the second layer at alpha 0, the source null and, without a uv, the
  // atlas corners at zero, so callers fill in only what they need.
  UiQuad q{};
  q.rect[0] = x;
  q.rect[1] = y;
  q.rect[2] = w;
  q.rect[3] = h;
  if (uv) std::copy(uv, uv + 4, q.uv);
  q.color[0] = color.r;
  q.color[1] = color.g;
  q.color[2] = color.b;
  q.color[3] = color.a;
  q.params[0] = float(int(shape));
  q.params[1] = radius;
  q.params[2] = soft;
  return q;
}

namespace {

struct Rect {
  float x, y, w, h;
};

// A held button whose subtree is being drawn: descendants are recognised by a greater depth, and
// rectangles are scaled by k about the centre.
struct Press {
  int depth;
  Vec2 centre;
  float k;
};

struct UiGather {
  Font& font;
  const PictureLookup& pictures;
  std::vector<UiQuad>& out;

  // Returns null when nothing would be visible. Otherwise the pointer leads into the output vector
  // and holds only until the next append, so finish changing the quad before adding another.
  UiQuad* quad(Rect r, Color c, UiShape shape, float radius, float soft, GameObject* src,
               const float* uv = nullptr) {
    if (c.a <= 0.002f || r.w <= 0 || r.h <= 0) return nullptr;
    UiQuad& q = out.emplace_back(ui_quad(r.x, r.y, r.w, r.h, c, shape, radius, soft, uv));
    q.source = src;
    return &q;
  }

  void text(const Text& t, Rect r, float scale, GameObject* src) {
    // A text scaled to nothing (a notice waiting hidden at scale 0) draws nothing,
    // not glyphs of one pixel.
    if (t.text().empty() || scale <= 0.001f) return;
    // Glyphs are made at whole pixel sizes: font size 24 at scale 0.4 gives 9.6, so 10.
    int px = std::max(1, int(std::lround(float(t.font_size) * scale)));
    HorizontalAlign align = t.align == TextAlign::Left    ? HorizontalAlign::Left
                            : t.align == TextAlign::Right ? HorizontalAlign::Right
                                                          : HorizontalAlign::Center;
    // Outlined texts get a dark ring grown from each glyph; the others a soft drop shadow.
    int ring = t.outline ? std::max(1, int(std::lround(float(px) * 0.07f))) : 0;
    // With a ring of 0 the block comes back without outline quads, which is how push_glyphs tells
    // a shadowed text from an outlined one.
    TextBlock block = layout_text(font, t.text(), px, r.x, r.y, r.w, r.h, align, true, ring);
    const Color& c = t.color;
    if (t.outline) {
      push_glyphs(font, block, c, {0.08f, 0.07f, 0.12f, c.a * 0.9f}, 0, src, out);
    } else {
      // The drop is a whole number of pixels, at least 1, because the overlap test in push_glyphs
      // reads glyphs texel by texel: 20 px text drops 1, 40 px text 1.8 rounded to 2.
      float d = std::round(std::max(1.0f, float(px) * 0.045f));
      push_glyphs(font, block, c, {0.05f, 0.05f, 0.1f, c.a * 0.28f}, d, src, out);
    }
  }

  void element(const UiElement& e, Rect r) {
    GameObject& o = *e.object;
    float scale = e.scale.y;
    const Button* button = o.get_component<Button>();
    bool live_button = button && button->enabled();
    bool pressed = live_button && button->pressed() && button->interactable;
    if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
      Color c = img->color;
      if (live_button && !button->interactable) {
        // The dimmed look and the pressed tint exclude each other, since pressed already requires
        // an interactable button.
        c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
      } else if (pressed) {
        const Color& t = button->pressed_tint;
        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
      }
      UiShape shape = img->shape == ImageShape::Rounded  ? UiShape::Rounded
                      : img->shape == ImageShape::Circle ? UiShape::Circle
                                                         : UiShape::Solid;
      float radius = img->corner_radius * scale;
      float uv[4];
      if (!img->sprite.path.empty()) {
        if (pictures && pictures(img->sprite.path, int(std::lround(r.w)), int(std::lround(r.h)), uv))
          quad(r, c, UiShape::Picture, 0, 0, &o, uv);
      } else {
        UiQuad* q = quad(r, c, shape, radius, 1, &o);
        // Shaped buttons stand on a soft shadow that a press pushes them into,
        // drawn under them in the same quad.
        if (q && live_button && shape != UiShape::Solid && !pressed) {
          float off = 7 * scale;
          // At scale 1 the shadow starts 2.1 px further left and 8.4 px lower and is 4.2 px larger
          // each way, so its top edge ends 4.2 px below the button's.
          const float under[4] = {r.x - off * 0.3f, r.y - off * 1.2f, r.w + off * 0.6f, r.h + off * 0.6f};
          std::copy(under, under + 4, q->under_rect);
          // The shadow's alpha follows the image's, so a fading button takes its shadow along.
          const float shadow[4] = {0.05f, 0.04f, 0.12f, 0.22f * c.a};
          std::copy(shadow, shadow + 4, q->under_color);
          q->under_params[0] = radius + off * 0.3f;
          q->under_params[1] = 10 * scale + 1;
        }
      }
    }
    if (const Text* t = o.get_component<Text>(); t && t->enabled()) text(*t, r, scale, &o);
  }
};

}  // namespace

namespace {

// A glyph's coverage (0 to 255) at the pixel whose bottom-left corner is (x, y):
// glyphs lie a texel a pixel, row 0 of the atlas at the top.
int coverage(const Font& font, const GlyphQuad& g, int x, int y) {
  const int a = Font::kAtlasSize;
  const int tx = int(std::lround(g.u0 * float(a))) + x - int(g.x);
  // v0 is the bitmap's bottom edge and atlas rows count downwards, hence the minus 1 and the
  // subtraction: with that edge at row 40 and g.y at 10, pixel y 10 reads row 39 and y 12 reads
  // row 37.
  const int ty = int(std::lround(g.v0 * float(a))) - 1 - (y - int(g.y));
  if (x < int(g.x) || x >= int(g.x + g.w) || y < int(g.y) || y >= int(g.y + g.h)) return 0;
  return font.texel(tx, ty);
}

// Whether any pixel has both glyphs' ink.
bool inks_meet(const Font& font, const GlyphQuad& p, const GlyphQuad& q) {
  // Only the shared part of the two rectangles is scanned; when they are apart a range is empty,
  // the loops do not run and the answer is false.
  const int x0 = int(std::max(p.x, q.x)), x1 = int(std::min(p.x + p.w, q.x + q.w));
  const int y0 = int(std::max(p.y, q.y)), y1 = int(std::min(p.y + p.h, q.y + q.h));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (coverage(font, p, x, y) > 0 && coverage(font, q, x, y) > 0) return true;
  return false;
}

}  // namespace

void push_glyphs(const Font& font, const TextBlock& block, const Color& ink, const Color& under,
                 float shadow_drop, GameObject* source, std::vector<UiQuad>& out) {
  auto glyph = [source](const GlyphQuad& g, const Color& c) {
    UiQuad q{};
    const float rect[4] = {g.x, g.y, g.w, g.h}, color[4] = {c.r, c.g, c.b, c.a};
    std::copy(rect, rect + 4, q.rect);
    // Reads u0, v0, u1 and v1 as four floats in a row, so those fields of GlyphQuad must stay
    // adjacent and in this order.
    std::copy(&g.u0, &g.u0 + 4, q.uv);
    std::copy(color, color + 4, q.color);
    q.params[0] = float(int(UiShape::Glyph));
    q.source = source;
    return q;
  };
  const bool ringed = block.outline_quads.size() == block.quads.size();
  const bool backed = (ringed || shadow_drop > 0) && under.a > 0.002f;
  const bool inked = ink.a > 0.002f;
  std::vector<GlyphQuad> backs;
  if (backed) {
    backs = ringed ? block.outline_quads : block.quads;
    if (!ringed)
      for (GlyphQuad& b : backs) b.y -= shadow_drop;
  }
  // Every ring or shadow lies under every glyph of the text. One that reaches
  // an earlier glyph's ink is drawn on its own before them all; the others go
  // under their own glyph, in its quad.
  std::vector<bool> apart(block.quads.size(), !inked);
  // Glyph i is appended after glyphs 0 to i-1, so its back could paint over those alone and later
  // ones need no test. With invisible ink there is no quad to carry a back, so all of them start
  // out apart and this loop is skipped.
  for (size_t i = 0; backed && inked && i < block.quads.size(); ++i) {
    apart[i] = block.quads[i].w <= 0;  // a ring with nothing inside
    for (size_t j = 0; j < i && !apart[i]; ++j)
      apart[i] = backs[i].w > 0 && block.quads[j].w > 0 && inks_meet(font, backs[i], block.quads[j]);
  }
  for (size_t i = 0; backed && i < backs.size(); ++i)
    if (apart[i] && backs[i].w > 0) out.push_back(glyph(backs[i], under));
  for (size_t i = 0; inked && i < block.quads.size(); ++i) {
    // An empty glyph keeps its place in the block so that quads and backs share indices; its ring,
    // if it has one, was appended by the loop above.
    if (block.quads[i].w <= 0) continue;
    UiQuad q = glyph(block.quads[i], ink);
    if (backed && !apart[i] && backs[i].w > 0) {
      const UiQuad b = glyph(backs[i], under);
      std::copy(b.rect, b.rect + 4, q.under_rect);
      std::copy(b.uv, b.uv + 4, q.under_uv);
      std::copy(b.color, b.color + 4, q.under_color);
    }
    out.push_back(q);
  }
}

void gather_ui(const std::vector<UiElement>& elements, Font& font, const PictureLookup& pictures,
               std::vector<UiQuad>& out) {
  out.clear();
  UiGather g{font, pictures, out};
  // A pressed button sinks a little, with everything on it.
  std::vector<Press> presses;
  // Needs parents listed before their children, with a subtree's elements in one run: the first
  // element no deeper than a held button ends that button's effect.
  for (const UiElement& e : elements) {
    while (!presses.empty() && e.depth <= presses.back().depth) presses.pop_back();
    Rect r{e.rect.x, e.rect.y, e.rect.width, e.rect.height};
    const Button* b = e.object->get_component<Button>();
    if (b && b->enabled() && b->pressed() && b->interactable)
      presses.push_back({e.depth, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, 0.95f});
    // A held button was pushed just above, so it shrinks as well: 100 px wide at x 200, it has its
    // centre at 250 and becomes 95 px wide at x 202.5.
    for (const Press& p : presses) {
      r = {p.centre.x + (r.x - p.centre.x) * p.k, p.centre.y + (r.y - p.centre.y) * p.k, r.w * p.k,
           r.h * p.k};
    }
    g.element(e, r);
  }
}

}  // namespace engine
