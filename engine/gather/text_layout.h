#pragma once
// Placing a text's glyphs in a rectangle: lines broken at "\n" and, where a line
// is wider than the rectangle, at spaces; each line aligned left, centred or
// right; the block centred vertically. Pixels, y up.

#include <string_view>
#include <vector>

#include "engine/gather/font.h"

namespace engine {

struct GlyphQuad {
  float x = 0, y = 0, w = 0, h = 0;      // bottom-left corner and size
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates at the bottom-left and top-right
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  // With an outline: the grown glyph under each of `quads`, at the same index.
  std::vector<GlyphQuad> outline_quads;
  int lines = 0;
  float width = 0;   // widest line
  float height = 0;  // lines times the line height
};

enum class HorizontalAlign { Left, Center, Right };

// `outline` > 0 also gives the glyphs grown by that many pixels (Font::glyph).
TextBlock layout_text(Font& font, std::string_view text, int pixel_size, float rect_x, float rect_y,
                      float rect_w, float rect_h, HorizontalAlign align, bool wrap = true, int outline = 0);

}  // namespace engine
