/*
 * Turns laid-out UI elements into one flat list of quads, back to front: a shadow or ring goes in
 * before what it lies under, and an element's image before its text. gather_ui walks the elements
 * in order, shrinks the rectangles of pressed buttons and their descendants, and hands each to
 * UiGather, which reads the Image, Button and Text components and appends through quad(). Elements
 * must come parent first, each subtree in one run, since depth alone tells where a pressed
 * button's subtree ends.
 */
#include "engine/render/ui_gather.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text_layout.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

namespace {

struct Rect {
  float x, y, w, h;
};

// A held button whose subtree is being walked: what lies deeper than depth is scaled by k about
// centre.
struct Press {
  int depth;
  Vec2 centre;
  float k;
};

// Holds only references, so it must not outlive the call that made it.
struct UiGather {
  Font& font;
  const PictureLookup& pictures;
  std::vector<UiQuad>& out;

  void quad(Rect r, Color c, UiShape shape, float radius, float soft, GameObject* src,
            const float* uv = nullptr) {
    // Invisible or empty quads stop here, so callers need not check.
    if (c.a <= 0.002f || r.w <= 0 || r.h <= 0) return;
    UiQuad q{};
    q.rect[0] = r.x;
    q.rect[1] = r.y;
    q.rect[2] = r.w;
    q.rect[3] = r.h;
    if (uv) std::copy(uv, uv + 4, q.uv);
    q.color[0] = c.r;
    q.color[1] = c.g;
    q.color[2] = c.b;
    q.color[3] = c.a;
    q.params[0] = float(int(shape));
    q.params[1] = radius;
    q.params[2] = soft;
    q.source = src;
    out.push_back(q);
  }

  void text(const Text& t, Rect r, float scale, GameObject* src) {
    // A text scaled to nothing (a notice waiting hidden at scale 0) draws nothing,
    // not glyphs of one pixel.
    if (t.text().empty() || scale <= 0.001f) return;
    // A font size of 24 at scale 1.5 gives 36 pixels, and with it a ring of 3 (2.52 rounded) or a
    // shadow drop of 2 (1.62 rounded).
    int px = std::max(1, int(std::lround(float(t.font_size) * scale)));
    HorizontalAlign align = t.align == TextAlign::Left    ? HorizontalAlign::Left
                            : t.align == TextAlign::Right ? HorizontalAlign::Right
                                                          : HorizontalAlign::Center;
    // Outlined texts get a dark ring grown from each glyph; the others a soft drop shadow.
    int ring = t.outline ? std::max(1, int(std::lround(float(px) * 0.07f))) : 0;
    TextBlock block = layout_text(font, t.text(), px, r.x, r.y, r.w, r.h, align, true, ring);
    Color c = t.color;
    if (t.outline) {
      Color oc{0.08f, 0.07f, 0.12f, c.a * 0.9f};
      for (const GlyphQuad& g : block.outline_quads)
        quad({g.x, g.y, g.w, g.h}, oc, UiShape::Glyph, 0, 0, src, &g.u0);
    } else {
      // Whole pixels, as glyphs are drawn one atlas texel to a pixel.
      float d = std::round(std::max(1.0f, float(px) * 0.045f));
      Color sc{0.05f, 0.05f, 0.1f, c.a * 0.28f};
      for (const GlyphQuad& g : block.quads)
        quad({g.x, g.y - d, g.w, g.h}, sc, UiShape::Glyph, 0, 0, src, &g.u0);
    }
    // quad() copies four floats starting at u0, so the other three texture coordinates must
    // directly follow it in GlyphQuad.
    for (const GlyphQuad& g : block.quads) quad({g.x, g.y, g.w, g.h}, c, UiShape::Glyph, 0, 0, src, &g.u0);
  }

  void element(const UiElement& e, Rect r) {
    GameObject& o = *e.object;
    float scale = e.scale.y;
    const Button* button = o.get_component<Button>();
    // A disabled Button component counts as none: no dimming, tint or shadow.
    bool live_button = button && button->enabled();
    bool pressed = live_button && button->pressed() && button->interactable;
    if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
      Color c = img->color;
      if (live_button && !button->interactable) {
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
      // A sprite whose lookup fails draws nothing; it does not fall back to the plain shape.
      if (!img->sprite.path.empty()) {
        if (pictures && pictures(img->sprite.path, int(std::lround(r.w)), int(std::lround(r.h)), uv))
          quad(r, c, UiShape::Picture, 0, 0, &o, uv);
      } else {
        // Shaped buttons stand on a soft shadow that a press pushes them into.
        if (live_button && shape != UiShape::Solid && !pressed) {
          // At scale 1 the shadow is 4.2 pixels larger each way and reaches 8.4 below the button,
          // its top edge 4.2 below the button's.
          float off = 7 * scale;
          quad({r.x - off * 0.3f, r.y - off * 1.2f, r.w + off * 0.6f, r.h + off * 0.6f},
               {0.05f, 0.04f, 0.12f, 0.22f * c.a}, shape, radius + off * 0.3f, 10 * scale + 1, &o);
        }
        quad(r, c, shape, radius, 1, &o);
      }
    }
    if (const Text* t = o.get_component<Text>(); t && t->enabled()) text(*t, r, scale, &o);
  }
};

}  // namespace

void gather_ui(const std::vector<UiElement>& elements, Font& font, const PictureLookup& pictures,
               std::vector<UiQuad>& out) {
  out.clear();
  UiGather g{font, pictures, out};
  // A pressed button sinks a little, with everything on it.
  std::vector<Press> presses;
  // An element no deeper than the last press is outside that button: after a press at depth 2,
  // depth 3 still sinks, and the next depth 2 ends it.
  for (const UiElement& e : elements) {
    while (!presses.empty() && e.depth <= presses.back().depth) presses.pop_back();
    Rect r{e.rect.x, e.rect.y, e.rect.width, e.rect.height};
    const Button* b = e.object->get_component<Button>();
    // Pushed before the loop below, so the button itself shrinks too.
    if (b && b->enabled() && b->pressed() && b->interactable)
      presses.push_back({e.depth, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, 0.95f});
    // With a centre at 200, a left edge at 150 moves to 152.5 and a width of 100 becomes 95.
    for (const Press& p : presses) {
      r = {p.centre.x + (r.x - p.centre.x) * p.k, p.centre.y + (r.y - p.centre.y) * p.k, r.w * p.k,
           r.h * p.k};
    }
    g.element(e, r);
  }
}

}  // namespace engine
