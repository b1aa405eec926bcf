/*
 * Rebuilds the quad list from the overlay layout, item by item in layout order. A box becomes one
 * shape quad, a picture one textured quad, and a text is laid out and pushed as glyphs. Boxes and
 * pictures pass through a filter that drops near-transparent or empty quads.
 */
#include "engine/gather/overlay_gather.h"

#include <algorithm>
#include <cmath>

#include "engine/gather/text_layout.h"

namespace engine {

namespace {

void push(std::vector<UiQuad>& out, float x, float y, float w, float h, Color c, UiShape shape, float radius,
          const float* uv = nullptr) {
  if (c.a <= 0.002f || w <= 0 || h <= 0) return;
  out.push_back(ui_quad(x, y, w, h, c, shape, radius, 1, uv));
}

}  // namespace

void gather_ad_overlay(const AdOverlayLayout& layout, Font& font, const PictureLookup& pictures,
                       std::vector<UiQuad>& out) {
  out.clear();
  using Kind = AdOverlayItem::Kind;
  for (const AdOverlayItem& i : layout.items) {
    switch (i.kind) {
      case Kind::Box: {
        UiShape shape = i.shape == AdOverlayItem::Shape::Rounded  ? UiShape::Rounded
                        : i.shape == AdOverlayItem::Shape::Circle ? UiShape::Circle
                                                                  : UiShape::Solid;
        push(out, i.x, i.y, i.w, i.h, i.color, shape, i.radius);
        break;
      }
      case Kind::Picture: {
        // Holds no values until the lookup succeeds, so a picture without a lookup, or one it
        // returns false for, adds no quad.
        float uv[4];
        if (pictures && pictures(i.sprite, int(std::lround(i.w)), int(std::lround(i.h)), uv))
          push(out, i.x, i.y, i.w, i.h, i.color, UiShape::Picture, 0, uv);
        break;
      }
      case Kind::Text: {
        if (i.text.empty() || !font.loaded()) break;
        // The ring is 7% of the font size, at least one pixel: 40 gives 2.8, rounded to 3; 5 gives
        // 0.35, raised to 1.
        int ring = i.outline ? std::max(1, int(std::lround(float(i.font_px) * 0.07f))) : 0;
        TextBlock block =
            layout_text(font, i.text, i.font_px, i.x, i.y, i.w, i.h, HorizontalAlign::Center, true, ring);
        push_glyphs(font, block, i.color, {0.08f, 0.07f, 0.12f, i.color.a * 0.9f}, 0, nullptr, out);
        break;
      }
    }
  }
}

}  // namespace engine
