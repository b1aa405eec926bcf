#pragma once
// The look of the advert in front: our own house advert over the whole window
// (the creative's colours, its character bouncing, stars sliding by, the title
// and tagline), a countdown, the "AD" badge and the close control. Plain shapes
// and texts in window pixels (y up, origin at the bottom left), in draw order;
// the renderer draws them over the game and the ad system hit-tests the close
// control with the same layout. No GL; main thread.

#include <string>
#include <vector>

#include "engine/ads/ad_network.h"
#include "platform/math.h"

namespace engine {

struct AdOverlayItem {
  enum class Kind { Box, Text, Picture };
  enum class Shape { Solid, Rounded, Circle };
  Kind kind = Kind::Box;
  float x = 0, y = 0, w = 0, h = 0;  // window pixels
  Color color{1, 1, 1, 1};
  Shape shape = Shape::Solid;  // boxes
  float radius = 0;            // rounded boxes, pixels
  std::string text;            // texts: centred in the rectangle
  int font_px = 0;
  bool outline = false;
  std::string sprite;  // pictures: a model under assets/
};

struct AdOverlayLayout {
  std::vector<AdOverlayItem> items;
  // The advert hides the whole window behind its backdrop colour, which the
  // renderer clears the window to: nothing under it is drawn.
  bool covers = false;
  Color backdrop{0, 0, 0, 1};
  float close_x = 0, close_y = 0, close_w = 0, close_h = 0;  // the close control's rectangle
  bool close_contains(Vec2 p) const {
    return p.x >= close_x && p.x <= close_x + close_w && p.y >= close_y && p.y <= close_y + close_h;
  }
};

AdOverlayLayout layout_ad_overlay(const AdInFront& ad, int width, int height);

}  // namespace engine
