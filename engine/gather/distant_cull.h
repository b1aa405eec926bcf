#pragma once
// Far cubes that cannot show are left out before they are drawn. A software
// rasteriser pays for every pixel a triangle covers, hidden or not (a pixel
// rejected by the depth test costs nearly as much as a drawn one), and the
// scenery's cubes overlap one another and hide behind the floor. A coarse grid
// over the screen keeps, per cell, the farthest view depth at which it is known
// to be covered: the world's boxes cover their cells in front of the whole
// distant layer (it is drawn behind them), and each far cube kept covers its
// cells at its own farthest depth. A cube whose every cell is covered nearer
// than its own nearest point is hidden: the test never drops a visible pixel.
// Headless; main thread, render phase.

#include <vector>

#include "engine/gather/mat4.h"

namespace engine {

class CoverageGrid {
 public:
  // Empty, for a viewport of `width` x `height` pixels.
  void reset(int width, int height);
  // The unit cube under `model`, drawn by the world through `view_proj`: the
  // cells it covers hide everything of the distant layer behind them.
  void add_world_box(const Mat4& view_proj, const Mat4& model);
  // The unit cube under `model` in the distant layer, seen through `view_proj`
  // (the cubes come nearest first): false when none of it can show; else it is
  // kept and covers its cells from now on.
  bool keep_distant_box(const Mat4& view_proj, const Mat4& model);

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  // The depth at which cell (col, row) is known to be covered (infinity: not known).
  float covered_depth(int col, int row) const { return depth_[size_t(row * cols_ + col)]; }

  static constexpr int kCellPixels = 8;

 private:
  struct Hull {
    float x[24], y[24];  // screen pixels, counter-clockwise
    int n = 0;
    float near_w = 0, far_w = 0;  // the nearest and farthest view depth of the box
  };
  // The box's outline on screen, clipped to the depth range of `view_proj`;
  // false when nothing of it lies in that range.
  bool outline(const Mat4& view_proj, const Mat4& model, Hull& out) const;
  // Sets the cells wholly inside `h` to `depth` where they were not covered nearer.
  void cover(const Hull& h, float depth);
  // The span [left, right] of `h` along the screen row at height `y`; false off it.
  static bool span(const Hull& h, float y, float& left, float& right);

  int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
  std::vector<float> depth_;
};

}  // namespace engine
