// Text through the font atlas: line breaks, alignment, wrapping and UTF-8.

#include "engine/gather/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gather/font.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::string path = default_font_path();
    // A machine without the font skips the tests, but a font that is found and does not load fails
    // them.
    if (path.empty()) GTEST_SKIP() << "DejaVu Sans Bold is not installed (fonts-dejavu-core)";
    ASSERT_TRUE(font.load(path, error)) << error;
  }
  Font font;
};

struct Extent {
  // The sides start inverted, so the first quad sets all four. An empty range leaves x0 greater
  // than x1.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};
// Bounds of the quads in [from, to). y grows upward, so y0 is the bottom edge and y1 the top.
Extent extent(const std::vector<GlyphQuad>& qs, size_t from, size_t to) {
  Extent e;
  for (size_t i = from; i < to; ++i) {
    e.x0 = std::min(e.x0, qs[i].x);
    e.x1 = std::max(e.x1, qs[i].x + qs[i].w);
    e.y0 = std::min(e.y0, qs[i].y);
    e.y1 = std::max(e.y1, qs[i].y + qs[i].h);
  }
  return e;
}

TEST_F(TextLayoutTest, LineBreakPutsTheSecondLineBelowTheFirstBothCentred) {
  // The rectangle starts at (100, 200) and is 300 x 200, so its centre is (250, 300).
  TextBlock b = layout_text(font, "level\n3", 40, 100, 200, 300, 200, HorizontalAlign::Center);
  ASSERT_EQ(b.lines, 2);
  // The line break makes no quad, so quads 0 to 4 are the word and quad 5 is the digit.
  ASSERT_EQ(b.quads.size(), 6u);  // five letters and a digit
  Extent level = extent(b.quads, 0, 5), three = extent(b.quads, 5, 6);
  EXPECT_LT(three.y1, level.y0 + 4) << "the digit sits on the line below";
  EXPECT_NEAR((level.x0 + level.x1) / 2, 250, 3);
  EXPECT_NEAR((three.x0 + three.x1) / 2, 250, 3);
  // The block is centred vertically in the rectangle.
  EXPECT_NEAR((level.y1 + three.y0) / 2, 300, 12);
  EXPECT_NEAR(b.height, 2 * font.metrics(40).line_height, 1e-3);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
  const float rx = 50, rw = 400;
  TextBlock l = layout_text(font, "Gold", 30, rx, 0, rw, 100, HorizontalAlign::Left);
  TextBlock r = layout_text(font, "Gold", 30, rx, 0, rw, 100, HorizontalAlign::Right);
  Extent le = extent(l.quads, 0, l.quads.size()), re = extent(r.quads, 0, r.quads.size());
  // The few pixels of slack are for the gap between a glyph's ink and the pen position at the
  // line's ends.
  EXPECT_NEAR(le.x0, rx, 4);
  EXPECT_NEAR(re.x1, rx + rw, 4);
  EXPECT_NEAR(le.x1 - le.x0, re.x1 - re.x0, 1.01);
}

TEST_F(TextLayoutTest, LongLinesWrapAtSpacesAndLongWordsOverflow) {
  TextBlock b = layout_text(font, "tap to continue the run", 30, 0, 0, 170, 300, HorizontalAlign::Left);
  EXPECT_GE(b.lines, 3);
  for (const GlyphQuad& q : b.quads) EXPECT_LE(q.x + q.w, 170 + 2);
  // There is no space to break at, so the word stays whole on one line though it is wider than the
  // 60 pixels given.
  TextBlock word = layout_text(font, "uninterruptible", 30, 0, 0, 60, 100, HorizontalAlign::Left);
  EXPECT_EQ(word.lines, 1);
  // The last argument turns wrapping off: the text that took three lines or more at 170 wide stays
  // on one at 120.
  TextBlock nowrap =
      layout_text(font, "tap to continue the run", 30, 0, 0, 120, 300, HorizontalAlign::Left, false);
  EXPECT_EQ(nowrap.lines, 1);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOnceAndMarkTheAtlasChanged) {
  // Clears what is already marked, so the row range read below belongs to this glyph alone.
  font.take_dirty();
  const Font::Glyph& a = font.glyph('A', 48);
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.advance, 10);
  // Only the rows the glyph landed in need uploading.
  int first = -1, end = -1;
  EXPECT_TRUE(font.take_dirty(first, end));
  // Atlas coordinates are fractions of its size. Multiplying by the size gives rows, and the 0.5
  // rounds to the nearest.
  EXPECT_LE(first, int(a.v0 * Font::kAtlasSize + 0.5f));
  EXPECT_GE(end, int(a.v1 * Font::kAtlasSize + 0.5f));
  EXPECT_LT(end - first, 100);
  const Font::Glyph& again = font.glyph('A', 48);
  // The same address means the stored glyph was returned, and the unmarked atlas after it means
  // nothing was drawn again.
  EXPECT_EQ(&a, &again);
  EXPECT_FALSE(font.take_dirty());
  // Its pixels are in the atlas where its coordinates say.
  int x = int(a.u0 * Font::kAtlasSize + a.width / 2), y0 = int(a.v0 * Font::kAtlasSize);
  // Walks down the column through the middle of the A, counting texels more than half covered.
  int covered = 0;
  for (int y = y0; y < y0 + a.height; ++y) covered += font.texel(x, y) > 128;
  EXPECT_GT(covered, 3);
}

TEST_F(TextLayoutTest, EmptyTextAndSpacesDrawNothing) {
  EXPECT_TRUE(layout_text(font, "", 30, 0, 0, 100, 100, HorizontalAlign::Center).quads.empty());
  EXPECT_TRUE(layout_text(font, "   ", 30, 0, 0, 100, 100, HorizontalAlign::Center).quads.empty());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  // Two bytes: the low five bits of c3 are 3 and the low six of a9 are 41, so 3 * 64 + 41 = 233,
  // which is e9.
  EXPECT_EQ(decode_utf8("a\xc3\xa9"), (std::vector<uint32_t>{'a', 0xe9}));
  EXPECT_EQ(decode_utf8("\xe2\x82\xac"), (std::vector<uint32_t>{0x20ac}));
  EXPECT_EQ(decode_utf8("\xf0\x9f\x98\x80"), (std::vector<uint32_t>{0x1f600}));
  EXPECT_EQ(decode_utf8("\xc3"), (std::vector<uint32_t>{0xfffd}));        // cut short
  // The byte that breaks the sequence is not swallowed; it is decoded again as a character of its
  // own.
  EXPECT_EQ(decode_utf8("\xc3x"), (std::vector<uint32_t>{0xfffd, 'x'}));  // bad continuation
  EXPECT_EQ(decode_utf8("\xff"), (std::vector<uint32_t>{0xfffd}));
}

TEST(FontLoading, MissingFileIsAClearError) {
  Font f;
  std::string error;
  EXPECT_FALSE(f.load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(f.loaded());
  // Layout with a font that never loaded gives no quads rather than failing.
  EXPECT_TRUE(layout_text(f, "x", 30, 0, 0, 10, 10, HorizontalAlign::Left).quads.empty());
}

}  // namespace
}  // namespace engine
