#include "engine/gather/text_layout.h"

#include <cmath>

namespace engine {

namespace {

struct Line {
  std::vector<uint32_t> chars;
  float width = 0;
};

float advance_of(Font& font, const std::vector<uint32_t>& chars, int px) {
  float w = 0;
  for (uint32_t c : chars) w += font.glyph(c, px).advance;
  return w;
}

// Greedy word wrap of one paragraph (no "\n" inside).
void wrap_paragraph(Font& font, const std::vector<uint32_t>& para, int px, float max_w, bool wrap,
                    std::vector<Line>& out) {
  if (!wrap || max_w <= 0) {
    out.push_back({para, advance_of(font, para, px)});
    return;
  }
  Line line;
  size_t i = 0;
  while (i < para.size()) {
    // The next word with the spaces before it.
    size_t j = i;
    while (j < para.size() && para[j] == ' ') ++j;
    while (j < para.size() && para[j] != ' ') ++j;
    std::vector<uint32_t> word(para.begin() + ptrdiff_t(i), para.begin() + ptrdiff_t(j));
    float ww = advance_of(font, word, px);
    if (!line.chars.empty() && line.width + ww > max_w + 0.5f) {
      out.push_back(std::move(line));
      line = {};
      // Spaces that caused the break do not start the next line.
      size_t k = 0;
      while (k < word.size() && word[k] == ' ') ++k;
      word.erase(word.begin(), word.begin() + ptrdiff_t(k));
      ww = advance_of(font, word, px);
    }
    line.chars.insert(line.chars.end(), word.begin(), word.end());
    line.width += ww;
    i = j;
  }
  // Trailing spaces take no room when aligning.
  while (!line.chars.empty() && line.chars.back() == ' ') {
    line.width -= font.glyph(' ', px).advance;
    line.chars.pop_back();
  }
  out.push_back(std::move(line));
}

}  // namespace

TextBlock layout_text(Font& font, std::string_view text, int px, float rect_x, float rect_y, float rect_w,
                      float rect_h, HorizontalAlign align, bool wrap, int outline) {
  TextBlock block;
  if (px <= 0 || !font.loaded()) return block;
  std::vector<uint32_t> chars = decode_utf8(text);
  std::vector<Line> lines;
  std::vector<uint32_t> para;
  for (uint32_t c : chars) {
    if (c == '\r') continue;
    if (c == '\n') {
      wrap_paragraph(font, para, px, rect_w, wrap, lines);
      para.clear();
    } else {
      para.push_back(c == '\t' ? ' ' : c);
    }
  }
  wrap_paragraph(font, para, px, rect_w, wrap, lines);

  Font::Metrics m = font.metrics(px);
  block.lines = int(lines.size());
  block.height = m.line_height * float(lines.size());
  // The block is centred on the rectangle; the first baseline sits one ascender
  // below its top (the ascender and descender share the line's extra room).
  float extra = m.line_height - (m.ascender - m.descender);
  float top = rect_y + rect_h * 0.5f + block.height * 0.5f;
  float baseline = top - extra * 0.5f - m.ascender;
  for (const Line& line : lines) {
    block.width = std::max(block.width, line.width);
    float x = rect_x;
    if (align == HorizontalAlign::Center)
      x = rect_x + (rect_w - line.width) * 0.5f;
    else if (align == HorizontalAlign::Right)
      x = rect_x + rect_w - line.width;
    float pen = std::round(x);
    float base = std::round(baseline);
    auto quad_of = [&](const Font::Glyph& g) {
      GlyphQuad q;
      if (g.width <= 0 || g.height <= 0) return q;
      q.x = std::round(pen) + float(g.bearing_x);
      q.y = base + float(g.bearing_y - g.height);
      q.w = float(g.width);
      q.h = float(g.height);
      q.u0 = g.u0;
      q.v0 = g.v1;  // the bitmap's bottom row
      q.u1 = g.u1;
      q.v1 = g.v0;
      return q;
    };
    for (uint32_t c : line.chars) {
      // Each copied out before the next look-up, which may add to the font's table.
      const GlyphQuad ring = outline > 0 ? quad_of(font.glyph(c, px, outline)) : GlyphQuad{};
      const Font::Glyph& g = font.glyph(c, px);
      const GlyphQuad ink = quad_of(g);
      if (ink.w > 0 || ring.w > 0) {
        block.quads.push_back(ink);
        if (outline > 0) block.outline_quads.push_back(ring);
      }
      pen += g.advance;
    }
    baseline -= m.line_height;
  }
  return block;
}

}  // namespace engine
