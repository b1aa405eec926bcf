/*
 * Finds boxes of a distant layer that need not be drawn because nearer boxes cover them on screen.
 * depth_ holds for each square cell of pixels a depth (clip w) by which the whole cell is covered,
 * or infinity. reset comes first, then the world boxes, which cover at depth 0, then the distant
 * boxes, each tested and, if kept, added as a cover for those tested later. Doubtful cells count
 * as uncovered, so errors lean towards drawing.
 */
#include "engine/gather/distant_cull.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kUnknown = std::numeric_limits<float>::infinity();
// A pixel centre this close to an outline counts as outside it: the GPU's
// transform of the corners differs from ours in the last bits.
constexpr float kEdgeMargin = 0.25f;

struct Clip {
  float x, y, z, w;
};

// Column-major matrix times the point (x, y, z, 1), without the divide by w.
Clip mul(const Mat4& m, float x, float y, float z) {
  return {m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12], m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13],
          m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14], m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15]};
}

// Positive when the path from o through a to b turns left, zero when the three lie on a line.
float cross(float ox, float oy, float ax, float ay, float bx, float by) {
  return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

}  // namespace

// Cells are rounded up, so a partly filled last column or row has its own: with cells of 8 pixels,
// a width of 100 would give 13 columns. A zero or negative size leaves no cells, and
// keep_distant_box then keeps everything.
void CoverageGrid::reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  cols_ = (width_ + kCellPixels - 1) / kCellPixels;
  rows_ = (height_ + kCellPixels - 1) / kCellPixels;
  depth_.assign(size_t(cols_) * size_t(rows_), kUnknown);
}

// Projects the unit cube placed by `model` and returns its outline in pixels with its nearest and
// farthest w. False means that nothing with an area is left within the depth range.
bool CoverageGrid::outline(const Mat4& view_proj, const Mat4& model, Hull& out) const {
  const Mat4 m = view_proj * model;
  Clip corner[8];
  // The bits of i pick the sides: corner 5 (binary 101) is +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    corner[i] = mul(m, i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
  // The box cut to the depth range (-w <= z <= w): its corners are the ends of
  // its twelve edges cut to that range.
  float px[24], py[24], pw[24];
  int n = 0;
  // Maps -1..1 to 0..size: x / w = 0.5 on a width of 800 lands at 600.
  auto add = [&](const Clip& c) {
    px[n] = (c.x / c.w * 0.5f + 0.5f) * float(width_);
    py[n] = (c.y / c.w * 0.5f + 0.5f) * float(height_);
    pw[n] = c.w;
    ++n;
  };
  bool inside = true;
  for (const Clip& c : corner) inside = inside && c.z + c.w >= 0 && c.w - c.z >= 0;
  if (inside)
    for (const Clip& c : corner) add(c);
  for (int a = 0; a < 8 && !inside; ++a)
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Going only from a clear bit to a set one visits each of the twelve edges once, so at most
      // 24 points are added.
      if (a & bit) continue;
      const Clip& p = corner[a];
      const Clip& q = corner[a | bit];
      float t0 = 0, t1 = 1;
      bool gone = false;
      for (int s = 0; s < 2 && !gone; ++s) {
        // dp and dq are the ends' signed distances to the near plane, then the far one, negative
        // outside. The crossing is at dp / (dp - dq): -1 and 3 give 0.25.
        const float dp = s == 0 ? p.z + p.w : p.w - p.z;
        const float dq = s == 0 ? q.z + q.w : q.w - q.z;
        if (dp < 0 && dq < 0)
          gone = true;
        else if (dp < 0)
          t0 = std::max(t0, dp / (dp - dq));
        else if (dq < 0)
          t1 = std::min(t1, dp / (dp - dq));
      }
      // An uncut edge adds its corners again; the hull below drops such duplicates.
      if (gone || t0 > t1) continue;
      auto at = [&](float t) {
        return Clip{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t,
                    p.w + (q.w - p.w) * t};
      };
      add(at(t0));
      add(at(t1));
    }
  if (n < 3) return false;
  out.near_w = *std::min_element(pw, pw + n);
  out.far_w = *std::max_element(pw, pw + n);
  if (!(out.near_w > 0)) return false;
  // The outline is the convex hull of those points (monotone chain).
  int order[24];
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order, order + n,
            [&](int a, int b) { return px[a] < px[b] || (px[a] == px[b] && py[a] < py[b]); });
  int hull[48];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const int p = order[i];
    while (k >= 2 &&
           cross(px[hull[k - 2]], py[hull[k - 2]], px[hull[k - 1]], py[hull[k - 1]], px[p], py[p]) <= 0)
      --k;
    // The first pass builds the lower chain from left to right. A turn of zero is popped as well,
    // which removes duplicates and points along a side.
    hull[k++] = p;
  }
  // The way back builds the upper chain; `lower` keeps it from popping the finished one.
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {
    const int p = order[i];
    while (k >= lower &&
           cross(px[hull[k - 2]], py[hull[k - 2]], px[hull[k - 1]], py[hull[k - 1]], px[p], py[p]) <= 0)
      --k;
    hull[k++] = p;
  }
  // The chain ends on its starting point, which is not counted twice.
  out.n = std::min(k - 1, 24);
  for (int i = 0; i < out.n; ++i) {
    out.x[i] = px[hull[i]];
    out.y[i] = py[hull[i]];
  }
  return out.n >= 3;
}

// Finds the leftmost and rightmost x where the outline meets height y. A level edge gives both its
// ends, which avoids dividing by zero; an edge from (0, 0) to (10, 20) at y = 5 gives 2.5.
bool CoverageGrid::span(const Hull& h, float y, float& left, float& right) {
  bool hit = false;
  left = kUnknown;
  right = -kUnknown;
  for (int i = 0; i < h.n; ++i) {
    const int j = i + 1 < h.n ? i + 1 : 0;
    const float y0 = h.y[i], y1 = h.y[j];
    if (y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
    float x0 = h.x[i], x1 = h.x[j];
    if (y0 != y1) x0 = x1 = h.x[i] + (y - y0) * (h.x[j] - h.x[i]) / (y1 - y0);
    left = std::min({left, x0, x1});
    right = std::max({right, x0, x1});
    hit = true;
  }
  return hit;
}

void CoverageGrid::cover(const Hull& h, float depth) {
  const float low = *std::min_element(h.y, h.y + h.n), high = *std::max_element(h.y, h.y + h.n);
  const int first_row = std::max(0, int(std::floor(low / kCellPixels)));
  const int last_row = std::min(rows_ - 1, int(std::floor(high / kCellPixels)));
  for (int r = first_row; r <= last_row; ++r) {
    // The cell's pixel centres; a convex outline holds the whole cell when it
    // holds the ends of its top and bottom rows of centres.
    const float top = float(r * kCellPixels) + 0.5f;
    const float bottom = float(std::min((r + 1) * kCellPixels, height_) - 1) + 0.5f;
    float l0, r0, l1, r1;
    if (!span(h, top, l0, r0) || !span(h, bottom, l1, r1)) continue;
    const float left = std::max(l0, l1) + kEdgeMargin, right = std::min(r0, r1) - kEdgeMargin;
    // Starts at the first column whose first pixel centre is not left of `left`: with cells of 8
    // and left = 9 that is column 2, as column 1 begins at 8.5.
    for (int c = std::max(0, int(std::ceil((left - 0.5f) / kCellPixels))); c < cols_; ++c) {
      const float last = float(std::min((c + 1) * kCellPixels, width_) - 1) + 0.5f;
      // Columns further right end further right, so they would fail too.
      if (last > right) break;
      float& d = depth_[size_t(r * cols_ + c)];
      // Several covers may share a cell; the nearest hides the most.
      d = std::min(d, depth);
    }
  }
}

void CoverageGrid::add_world_box(const Mat4& view_proj, const Mat4& model) {
  Hull h;
  // Drawn in front of the whole distant layer, whatever its own depth.
  if (outline(view_proj, model, h)) cover(h, 0);
}

// True means draw it. Only boxes tested later gain from this one's cover, so the order of calls
// affects how many are dropped.
bool CoverageGrid::keep_distant_box(const Mat4& view_proj, const Mat4& model) {
  if (cols_ == 0 || rows_ == 0) return true;
  Hull h;
  if (!outline(view_proj, model, h)) return false;  // nothing of it within the layer's depth range
  float x0 = h.x[0], x1 = h.x[0], y0 = h.y[0], y1 = h.y[0];
  for (int i = 1; i < h.n; ++i) {
    x0 = std::min(x0, h.x[i]);
    x1 = std::max(x1, h.x[i]);
    y0 = std::min(y0, h.y[i]);
    y1 = std::max(y1, h.y[i]);
  }
  // Must come before the clamps, which would move an off-screen box onto the border cells and
  // judge it by those.
  if (x1 < 0 || y1 < 0 || x0 > float(width_) || y0 > float(height_)) return false;  // off the screen
  const int c0 = std::clamp(int(std::floor(x0 / kCellPixels)), 0, cols_ - 1);
  const int c1 = std::clamp(int(std::floor(x1 / kCellPixels)), 0, cols_ - 1);
  const int r0 = std::clamp(int(std::floor(y0 / kCellPixels)), 0, rows_ - 1);
  const int r1 = std::clamp(int(std::floor(y1 / kCellPixels)), 0, rows_ - 1);
  bool hidden = true;
  for (int r = r0; r <= r1 && hidden; ++r)
    for (int c = c0; c <= c1; ++c)
      if (!(depth_[size_t(r * cols_ + c)] < h.near_w)) {
        // One cell not covered strictly nearer than the box's nearest point is enough to keep it:
        // a cover at 40 hides a box starting at 55, but not one starting at 40.
        hidden = false;
        break;
      }
  if (hidden) return false;
  // Stored at its farthest w, so it hides only boxes that lie wholly behind it.
  cover(h, h.far_w);
  return true;
}

}  // namespace engine
