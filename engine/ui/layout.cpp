// UI layout: canvases found in hierarchy order, then each laid out depth first.

#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {
namespace {

// Window pixels from local layout space: p' = scale * p + offset, per axis. It
// carries the Transform scales of the UI ancestors.
struct Affine {
  Vec2 scale{1, 1};
  Vec2 offset{};
  Vec2 apply(Vec2 p) const { return {scale.x * p.x + offset.x, scale.y * p.y + offset.y}; }
};

UiRect to_window(const Affine& a, const UiRect& r) {
  Vec2 p0 = a.apply({r.x, r.y}), p1 = a.apply({r.right(), r.top()});
  float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
  float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

void find_canvases(GameObject& object, std::vector<Canvas*>& out) {
  if (!object.active_self() || object.destroyed()) return;
  if (auto* canvas = object.get_component<Canvas>(); canvas && canvas->enabled()) {
    out.push_back(canvas);
    return;  // everything below belongs to this canvas
  }
  Transform& t = object.transform();
  for (int i = 0; i < t.child_count(); ++i) find_canvases(t.child(i)->game_object(), out);
}

struct Walker {
  const Canvas* canvas;
  float canvas_scale;
  std::vector<UiElement>& out;

  // `local` is the object's rectangle in the parent's layout space, before its own
  // Transform scale; `parent` maps that space to the window.
  void visit(GameObject& object, const UiRect& local, Vec2 pivot_point, const Affine& parent, int depth) {
    // The canvas always covers the window, so its own Transform scale is ignored.
    Vec3 s = depth == 0 ? Vec3::one() : object.transform().local_scale();
    // Scaling about the pivot point, then the parent's mapping:
    // p -> parent(pivot + s * (p - pivot)).
    Affine own;
    own.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    own.offset = {parent.scale.x * pivot_point.x * (1 - s.x) + parent.offset.x,
                  parent.scale.y * pivot_point.y * (1 - s.y) + parent.offset.y};

    UiElement e;
    e.object = &object;
    e.canvas = canvas;
    e.rect_transform = object.get_component<RectTransform>();
    e.rect = to_window(own, local);
    e.scale = {std::fabs(own.scale.x) * canvas_scale, std::fabs(own.scale.y) * canvas_scale};
    e.depth = depth;
    out.push_back(e);

    Transform& t = object.transform();
    for (int i = 0; i < t.child_count(); ++i) {
      GameObject& child = t.child(i)->game_object();
      if (!child.active_self() || child.destroyed()) continue;
      UiRect child_local = local;
      Vec2 child_pivot = local.center();
      if (auto* rt = child.get_component<RectTransform>()) {
        child_local = place_rect(local, *rt, canvas_scale);
        child_pivot = {child_local.x + child_local.width * rt->pivot.x,
                       child_local.y + child_local.height * rt->pivot.y};
      }
      visit(child, child_local, child_pivot, own, depth + 1);
    }
  }
};

}  // namespace

float ui_canvas_scale(int window_width, int window_height) {
  float s = std::min(float(window_width) / kUiReferenceWidth, float(window_height) / kUiReferenceHeight);
  return s > 0 ? s : 0;
}

UiRect place_rect(const UiRect& parent, const RectTransform& rt, float scale) {
  float a0x = parent.x + parent.width * rt.anchor_min.x, a0y = parent.y + parent.height * rt.anchor_min.y;
  float a1x = parent.x + parent.width * rt.anchor_max.x, a1y = parent.y + parent.height * rt.anchor_max.y;
  float w = (a1x - a0x) + rt.size_delta.x * scale;
  float h = (a1y - a0y) + rt.size_delta.y * scale;
  float px = a0x + (a1x - a0x) * rt.pivot.x + rt.anchored_position.x * scale;
  float py = a0y + (a1y - a0y) * rt.pivot.y + rt.anchored_position.y * scale;
  float x = px - w * rt.pivot.x, y = py - h * rt.pivot.y;
  // A size delta that shrinks past the anchors' span gives an empty rectangle at
  // the pivot rather than a negative one.
  if (w < 0) {
    x = px;
    w = 0;
  }
  if (h < 0) {
    y = py;
    h = 0;
  }
  return {x, y, w, h};
}

void layout_ui(int window_width, int window_height, std::vector<UiElement>& out) {
  out.clear();
  std::vector<Canvas*> canvases;
  for (GameObject* root : scene::root_objects()) find_canvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  float scale = ui_canvas_scale(window_width, window_height);
  UiRect window{0, 0, float(std::max(window_width, 0)), float(std::max(window_height, 0))};
  for (Canvas* canvas : canvases) {
    Walker w{canvas, scale, out};
    w.visit(canvas->game_object(), window, window.center(), Affine{}, 0);
  }
}

std::vector<UiElement> layout_ui(int window_width, int window_height) {
  std::vector<UiElement> out;
  layout_ui(window_width, window_height, out);
  return out;
}

}  // namespace engine
