#pragma once
// Where the UI sits on screen: a rectangle in window pixels for every object
// under every Canvas, in draw order.
//
// Scaling rule. The canvas is designed in a 1080 x 1920 reference space. One
// reference pixel is `scale = min(width / 1080, height / 1920)` window pixels, so
// the whole reference area always fits in the window, and the canvas covers the
// whole window: it is (width / scale) x (height / scale) reference pixels, at
// least 1080 x 1920 both ways. A portrait layout designed at 1080 x 1920 therefore
// stays whole on any aspect ratio; on a wider (landscape) or taller window the
// extra room goes to the sides (or top and bottom): stretched elements grow into
// it, corner-anchored ones follow their corner, centred ones stay centred.
//
// Placement of a RectTransform in its parent rectangle P (reference pixels are
// multiplied by `scale`):
//   anchor corners   A0 = P.min + P.size * anchor_min, A1 = P.min + P.size * anchor_max
//   size             (A1 - A0) + size_delta * scale
//   pivot point      A0 + (A1 - A0) * pivot + anchored_position * scale
//   rectangle        pivot point - size * pivot .. + size * (1 - pivot)
// The object's Transform local scale (x, y) then scales the rectangle and its
// whole subtree about the pivot point (pop-up animations use this); the
// Transform's position and rotation play no part in UI layout. An object
// without a RectTransform takes its parent's rectangle. The Canvas object's own
// rectangle is the whole window, whatever its RectTransform says.
//
// All calls are main-thread, in any phase after the scene exists; the renderer
// calls layout_ui in phase 8, input hit-testing in phase 1.

#include <vector>

#include "platform/math.h"

class GameObject;
class Canvas;
class RectTransform;

namespace engine {

constexpr float kUiReferenceWidth = 1080;
constexpr float kUiReferenceHeight = 1920;

// Window pixels, y up; (x, y) is the bottom-left corner. Width and height are
// never negative.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float right() const { return x + width; }
  float top() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included: a point on the border is inside.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const UiRect&) const = default;
};

// Window pixels per reference pixel for a window of this size (pixels).
float ui_canvas_scale(int window_width, int window_height);

// The rectangle of `rt` inside `parent` (both in window pixels) at `scale`
// window pixels per reference pixel, before any Transform scale.
UiRect place_rect(const UiRect& parent, const RectTransform& rt, float scale);

// One laid-out object. Pointers are valid for the current phase only (until the
// next structural change of the scene); do not keep them across frames.
struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;                 // the Canvas this element is drawn under
  const RectTransform* rect_transform = nullptr;  // nullptr when the object has none
  UiRect rect;                                    // window pixels, y up
  // Window pixels per reference pixel on each axis: the canvas scale times the
  // Transform scales of the object and its UI ancestors. Font sizes and corner
  // radii (reference pixels) multiply by `scale.y`.
  Vec2 scale{1, 1};
  int depth = 0;  // 0 for the Canvas object, 1 for its children, ...
};

// Lays out every active object under every enabled Canvas on an active object,
// for a window of `window_width` x `window_height` pixels, and replaces `out`
// with the result in draw order: canvases by ascending sort_order (ties in
// hierarchy order), and within a canvas hierarchy order (a parent before its
// children, children in order). Later elements draw over earlier ones. A Canvas
// below another Canvas is laid out as part of the outer one. Inactive objects
// are left out with their subtrees.
void layout_ui(int window_width, int window_height, std::vector<UiElement>& out);
std::vector<UiElement> layout_ui(int window_width, int window_height);

}  // namespace engine
