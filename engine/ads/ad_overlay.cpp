#include "engine/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A colour from hue, saturation and value, each 0..1.
Color hsv(float h, float s, float v, float a = 1) {
  h = h - std::floor(h);
  float i = std::floor(h * 6), f = h * 6 - i;
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (int(i) % 6) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

struct Painter {
  AdOverlayLayout& out;
  float s;  // window pixels per reference pixel (a 1080 x 1920 design)
  float cx, top;

  // A new item of `kind` over the window rectangle x, y, w x h, last in the list.
  AdOverlayItem& item(AdOverlayItem::Kind kind, float x, float y, float w, float h) {
    AdOverlayItem& i = out.items.emplace_back();
    i.kind = kind;
    i.x = x;
    i.y = y;
    i.w = w;
    i.h = h;
    return i;
  }
  void box(float x, float y, float w, float h, Color c,
           AdOverlayItem::Shape shape = AdOverlayItem::Shape::Solid, float radius = 0) {
    AdOverlayItem& i = item(AdOverlayItem::Kind::Box, x, y, w, h);
    i.color = c;
    i.shape = shape;
    i.radius = radius;
  }
  void text(float x, float y, float w, float h, std::string t, float ref_px, Color c, bool outline = false) {
    AdOverlayItem& i = item(AdOverlayItem::Kind::Text, x, y, w, h);
    i.text = std::move(t);
    i.font_px = std::max(1, int(std::lround(ref_px * s)));
    i.color = c;
    i.outline = outline;
  }
  void picture(float x, float y, float w, float h, std::string sprite) {
    item(AdOverlayItem::Kind::Picture, x, y, w, h).sprite = std::move(sprite);
  }
};

}  // namespace

AdOverlayLayout layout_ad_overlay(const AdInFront& ad, int width, int height) {
  AdOverlayLayout out;
  const float W = float(width), H = float(height);
  const float s = std::min(W / 1080.0f, H / 1920.0f);
  Painter p{out, s, W * 0.5f, H};
  const float t = ad.shown_for;
  const float hue = ad.creative.hue;
  using Shape = AdOverlayItem::Shape;

  // The backdrop (the window cleared to the creative's colour) and a glow
  // behind the character. Large blended shapes cost a software rasteriser
  // dearly: the advert keeps to one.
  out.covers = true;
  out.backdrop = hsv(hue, 0.65f, 0.32f);
  float glow = 760 * s * (1 + 0.03f * std::sin(t * 2.2f));
  p.box(p.cx - glow / 2, H * 0.52f - glow / 2, glow, glow, hsv(hue + 0.05f, 0.45f, 0.62f, 0.55f),
        Shape::Circle);

  // Stars drifting across the band, a row above and a row below the character.
  const float gap = 240 * s, star = 110 * s;
  float shift = std::fmod(t * 140 * s, gap);
  for (float x = -gap + shift; x < W + gap; x += gap) {
    p.picture(x, H * 0.58f, star, star, "models/star.json");
    p.picture(W - x - star, H * 0.30f, star, star, "models/star.json");
  }

  // The character, bouncing.
  const float hero = 640 * s;
  float bounce = std::abs(std::sin(t * 3.0f)) * 60 * s;
  if (!ad.creative.hero.empty())
    p.picture(p.cx - hero / 2, H * 0.52f - hero / 2 + bounce, hero, hero, ad.creative.hero);

  // Title and tagline.
  p.text(0, H - 560 * s, W, 200 * s, ad.creative.headline, 118, {1.0f, 0.88f, 0.29f, 1}, true);
  p.text(40 * s, H - 680 * s, W - 80 * s, 110 * s, ad.creative.tagline, 54, {1, 1, 1, 0.96f}, true);

  // The call to play, gently pulsing.
  float pulse = 1 + 0.04f * std::sin(t * 5.0f);
  float bw = 620 * s * pulse, bh = 150 * s * pulse;
  p.box(p.cx - bw / 2, 300 * s - bh / 2, bw, bh, {0.22f, 0.78f, 0.36f, 1}, Shape::Rounded, bh / 2);
  p.text(p.cx - bw / 2, 300 * s - bh / 2, bw, bh, "FREE TO PLAY", 64 * pulse, {1, 1, 1, 1}, true);

  // The top bar: the advert badge, the countdown and the close control.
  const float bar = 150 * s;
  p.box(0, H - bar, W, bar, {0.05f, 0.04f, 0.1f, 0.55f});
  p.box(36 * s, H - bar + 38 * s, 120 * s, 74 * s, {1.0f, 0.8f, 0.2f, 1}, Shape::Rounded, 16 * s);
  p.text(36 * s, H - bar + 38 * s, 120 * s, 74 * s, "AD", 48, {0.12f, 0.1f, 0.2f, 1});
  int left = int(std::ceil(ad.seconds_left - 1e-4f));
  std::string count;
  if (ad.kind == ads::AdKind::RewardBasedVideo)
    count = ad.reward_earned ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
  else
    count = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "Tap X to close";
  Color count_color = ad.reward_earned ? Color{0.55f, 1.0f, 0.55f, 1} : Color{1, 1, 1, 1};
  p.text(190 * s, H - bar, W - 380 * s, bar, count, 56, count_color);

  const float cs = 104 * s;
  out.close_x = W - cs - 36 * s;
  out.close_y = H - bar + (bar - cs) / 2;
  out.close_w = out.close_h = cs;
  // A larger hit area than the drawn circle, as fingers are wide.
  p.box(out.close_x, out.close_y, cs, cs, {1, 1, 1, 0.92f}, Shape::Circle);
  p.text(out.close_x, out.close_y, cs, cs, "X", 58, {0.12f, 0.1f, 0.2f, 1});
  out.close_x -= 24 * s;
  out.close_y -= 24 * s;
  out.close_w += 48 * s;
  out.close_h += 48 * s;

  // How far the countdown has come.
  float done = ad.duration > 0 ? std::clamp(1 - ad.seconds_left / ad.duration, 0.0f, 1.0f) : 1;
  p.box(0, 0, W, 18 * s, {0, 0, 0, 0.35f});
  p.box(0, 0, W * done, 18 * s, {1.0f, 0.8f, 0.2f, 1});
  return out;
}

}  // namespace engine
