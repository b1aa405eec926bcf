#pragma once
// A FreeType font with a glyph atlas: glyphs are rasterised on first use at the
// exact pixel size asked for and packed into one two-channel atlas image.
// Headless (no GL): the UI renderer uploads the atlas when it changed.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The font the game uses: $GR_FONT when set, else DejaVu Sans Bold from the
// standard font folders. Empty when none is installed.
std::string default_font_path();

class Font {
 public:
  static constexpr int kAtlasSize = 2048;

  struct Glyph {
    int width = 0, height = 0;             // bitmap size in pixels
    int bearing_x = 0, bearing_y = 0;      // pen to bitmap left / baseline to bitmap top
    float advance = 0;                     // pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v0 is the bitmap's top row)
  };
  struct Metrics {
    float ascender = 0, descender = 0, line_height = 0;  // pixels; descender is negative
  };

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  [[nodiscard]] bool load(const std::string& path, std::string& error);
  bool loaded() const { return face_ != nullptr; }

  // Valid until the atlas is reset (see generation()). Unknown code points give
  // the font's missing-glyph box. With `outline` > 0 (pixels) the glyph's shape
  // grown by that much on every side: drawn dark under the glyph, an outline.
  const Glyph& glyph(uint32_t codepoint, int pixel_size, int outline = 0);
  Metrics metrics(int pixel_size);

  // Texels of the atlas, row 0 at the top.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // One entry holding two glyphs, a glyph's ink over its ring or shadow, so a
  // pixel of both is one texel read: `back` in the first channel, `front` in the
  // second, back's top-left `dx`, `dy` texels right of and below front's. Gives
  // false, and changes nothing, where the atlas has no room for it without
  // starting over (which would lose the entries a frame already uses).
  bool pair(const Box& front, const Box& back, int dx, int dy, Box& out);

  // The atlas image, kAtlasSize wide, two bytes a texel (kChannels): a glyph's
  // coverage in the first, the second empty but in pairs. Only the rows glyphs
  // have reached are kept (atlas_rows() of them, a few hundred for a game's
  // texts); the rows below are empty.
  static constexpr int kChannels = 2;
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  int atlas_rows() const { return int(atlas_.size() / (size_t(kAtlasSize) * kChannels)); }
  // The coverage (0 to 255) in `channel` of texel (x, y); 0 outside the atlas.
  int texel(int x, int y, int channel = 0) const;
  // True once after glyphs were added; the renderer re-uploads then the rows
  // [first_row, end_row) that changed.
  bool take_dirty();
  bool take_dirty(int& first_row, int& end_row);
  // Starts over with an empty atlas when it is nearly full; call between frames.
  void trim();
  uint32_t generation() const { return generation_; }

 private:
  void reset_atlas();
  void reach_row(int end_row);  // keeps rows [0, end_row), new ones empty and dirty
  // Copies a w x h bitmap in (`channels` bytes a pixel, rows `pitch` bytes
  // apart) and gives its box; may start the atlas over only when `may_reset`.
  bool place(int w, int h, const unsigned char* pixels, int pitch, int channels, bool may_reset, Box& at);
  bool place(Glyph& g, const unsigned char* pixels, int pitch);
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  void* stroker_ = nullptr;  // FT_Stroker
  int current_size_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, Box> pairs_;
  std::vector<uint8_t> atlas_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool dirty_ = false;
  int dirty_begin_ = 0, dirty_end_ = 0;  // rows changed since the last take
  uint32_t generation_ = 0;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<uint32_t> decode_utf8(std::string_view text);

}  // namespace engine
