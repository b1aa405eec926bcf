#include "engine/render/ui_gather.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/text_layout.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

float ui_scale(int width, int height) {
  // Between fitting the width and fitting the height (their geometric mean), so
  // a window of another shape keeps the UI's proportions without cutting it off.
  if (width <= 0 || height <= 0) return 1;
  return std::sqrt((float(width) / 1080.0f) * (float(height) / 1920.0f));
}

namespace {

struct AnchorOverride {
  Vec2 min, max;
};

struct UiWalk {
  Font& font;
  const PictureLookup& pictures;
  std::vector<UiQuad>& out;
  float scale;
  std::unordered_map<const GameObject*, AnchorOverride> overrides;

  void quad(UiRect r, Color c, UiShape shape, float radius, float soft, GameObject* src,
            const float* uv = nullptr) {
    if (c.a <= 0.002f || r.w <= 0 || r.h <= 0) return;
    UiQuad q{};
    q.rect[0] = r.x; q.rect[1] = r.y; q.rect[2] = r.w; q.rect[3] = r.h;
    if (uv) std::copy(uv, uv + 4, q.uv);
    q.color[0] = c.r; q.color[1] = c.g; q.color[2] = c.b; q.color[3] = c.a;
    q.params[0] = float(int(shape));
    q.params[1] = radius;
    q.params[2] = soft;
    q.source = src;
    out.push_back(q);
  }

  UiRect place(const GameObject& o, UiRect parent) const {
    const RectTransform* rt = o.get_component<RectTransform>();
    if (!rt) return parent;
    Vec2 amin = rt->anchor_min, amax = rt->anchor_max;
    if (auto it = overrides.find(&o); it != overrides.end()) {
      amin = it->second.min;
      amax = it->second.max;
    }
    float ax0 = parent.x + amin.x * parent.w, ax1 = parent.x + amax.x * parent.w;
    float ay0 = parent.y + amin.y * parent.h, ay1 = parent.y + amax.y * parent.h;
    float w = (ax1 - ax0) + rt->size_delta.x * scale;
    float h = (ay1 - ay0) + rt->size_delta.y * scale;
    float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchored_position.x * scale;
    float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchored_position.y * scale;
    // The transform's scale grows or shrinks the rectangle about its pivot.
    Vec3 s = o.transform().local_scale();
    w *= s.x;
    h *= s.y;
    return {px - rt->pivot.x * w, py - rt->pivot.y * h, w, h};
  }

  void text(const Text& t, UiRect r, float alpha, GameObject* src) {
    if (t.text().empty()) return;
    int px = std::max(1, int(std::lround(float(t.font_size) * scale)));
    HorizontalAlign align = t.align == TextAlign::Left    ? HorizontalAlign::Left
                            : t.align == TextAlign::Right ? HorizontalAlign::Right
                                                          : HorizontalAlign::Center;
    TextBlock block = layout_text(font, t.text(), px, r.x, r.y, r.w, r.h, align);
    Color c = t.color;
    c.a *= alpha;
    auto glyphs = [&](float dx, float dy, Color col) {
      for (const GlyphQuad& g : block.quads)
        quad({g.x + dx, g.y + dy, g.w, g.h}, col, UiShape::Glyph, 0, 0, src, &g.u0);
    };
    // A soft drop shadow under every text, and a ring of dark copies for outlined ones.
    float d = std::max(1.0f, float(px) * 0.045f);
    if (t.outline) {
      Color oc{0.08f, 0.07f, 0.12f, c.a * 0.85f};
      for (int i = 0; i < 8; ++i) {
        float a = float(i) * kPi / 4;
        glyphs(std::round(std::cos(a) * d * 1.4f), std::round(std::sin(a) * d * 1.4f), oc);
      }
    } else {
      glyphs(0, -std::round(d), Color{0.05f, 0.05f, 0.1f, c.a * 0.28f});
    }
    glyphs(0, 0, c);
  }

  void visit(GameObject& o, UiRect parent, float alpha) {
    if (!o.active_self() || o.destroyed()) return;
    UiRect r = place(o, parent);
    const Button* button = o.get_component<Button>();
    bool pressed = button && button->enabled() && button->pressed() && button->interactable;
    if (pressed) {
      // Pressed buttons sink a little.
      float k = 0.95f;
      r = {r.x + r.w * (1 - k) * 0.5f, r.y + r.h * (1 - k) * 0.5f, r.w * k, r.h * k};
    }
    if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
      Color c = img->color;
      if (button && button->enabled()) {
        if (!button->interactable) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
        else if (pressed) c = {c.r * button->pressed_tint.r, c.g * button->pressed_tint.g, c.b * button->pressed_tint.b,
                               c.a * button->pressed_tint.a};
      }
      c.a *= alpha;
      UiShape shape = img->shape == ImageShape::Rounded  ? UiShape::Rounded
                      : img->shape == ImageShape::Circle ? UiShape::Circle
                                                         : UiShape::Solid;
      float radius = img->corner_radius * scale;
      float uv[4];
      if (!img->sprite.path.empty() && pictures &&
          pictures(img->sprite.path, int(std::lround(r.w)), int(std::lround(r.h)), uv)) {
        quad(r, c, UiShape::Picture, 0, 0, &o, uv);
      } else if (img->sprite.path.empty()) {
        // Buttons with a shape stand on a soft shadow.
        if (button && shape != UiShape::Solid && !pressed) {
          float off = 7 * scale;
          quad({r.x - off * 0.3f, r.y - off * 1.2f, r.w + off * 0.6f, r.h + off * 0.6f},
               {0.05f, 0.04f, 0.12f, 0.22f * c.a}, shape, radius + off * 0.3f, 10 * scale + 1, &o);
        }
        quad(r, c, shape, radius, 1, &o);
      }
    }
    if (const Text* t = o.get_component<Text>(); t && t->enabled()) text(*t, r, alpha, &o);
    const Transform& tr = o.transform();
    for (int i = 0; i < tr.child_count(); ++i) visit(tr.child(i)->game_object(), r, alpha);
  }
};

// Sliders place their fill and handle by their value, as anchors.
void collect_slider_overrides(GameObject& o, std::unordered_map<const GameObject*, AnchorOverride>& out) {
  if (!o.active_self()) return;
  if (const Slider* s = o.get_component<Slider>(); s && s->enabled()) {
    float v = std::clamp(s->normalized_value(), 0.0f, 1.0f);
    if (GameObject* fill = s->fill.get()) out[fill] = {{0, 0}, {v, 1}};
    if (GameObject* handle = s->handle.get()) out[handle] = {{v, 0}, {v, 1}};
  }
  const Transform& tr = o.transform();
  for (int i = 0; i < tr.child_count(); ++i) collect_slider_overrides(tr.child(i)->game_object(), out);
}

}  // namespace

void gather_ui(const std::vector<CanvasDraw>& canvases, int width, int height, Font& font,
               const PictureLookup& pictures, std::vector<UiQuad>& out) {
  out.clear();
  UiWalk walk{font, pictures, out, ui_scale(width, height), {}};
  UiRect screen{0, 0, float(width), float(height)};
  for (const CanvasDraw& cd : canvases) {
    walk.overrides.clear();
    collect_slider_overrides(*cd.root, walk.overrides);
    // The canvas itself fills the screen; its RectTransform (if any) is ignored.
    GameObject& root = *cd.root;
    if (const Image* img = root.get_component<Image>(); img && img->enabled())
      walk.quad(screen, img->color, UiShape::Solid, 0, 1, &root);
    if (const Text* t = root.get_component<Text>(); t && t->enabled()) walk.text(*t, screen, 1, &root);
    const Transform& tr = root.transform();
    for (int i = 0; i < tr.child_count(); ++i) walk.visit(tr.child(i)->game_object(), screen, 1);
  }
}

}  // namespace engine
