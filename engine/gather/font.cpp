/*
 * Rasterises characters with FreeType and packs their coverage into one atlas image that grows in
 * rows. glyph() looks in its cache, renders on a miss and hands the bitmap to place(), which
 * advances the shelf cursor and widens the dirty row range that take_dirty() later hands over and
 * clears. pair() reads two placed boxes back through texel() and packs them again as one entry.
 * Both caches store atlas positions, so reset_atlas() empties them along with the pixels and
 * raises the generation. Until load() has succeeded, glyph() returns an empty glyph. decode_utf8()
 * is independent of the atlas.
 */
#include "engine/gather/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
// The atlas grows by this many rows at a time.
constexpr int kRowStep = 128;
}  // namespace

std::string default_font_path() {
  // A GR_FONT that is set but empty counts as unset. Its path is not checked here, so a bad one
  // shows up as an error from load().
  if (const char* env = std::getenv("GR_FONT"); env && *env) return env;
  const char* candidates[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
      "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
  };
  std::error_code ec;
  // The error_code overload keeps a folder that cannot be read from throwing; that candidate is
  // just passed over.
  for (const char* c : candidates)
    if (std::filesystem::exists(c, ec)) return c;
  return {};
}

Font::Font() { atlas_.assign(size_t(kRowStep) * kAtlasSize * kChannels, 0); }

Font::~Font() {
  // The stroker and the face belong to the library, so they must go before it.
  if (stroker_) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The new face is opened before the old one is released, so a failed load leaves the previous font
// and its glyphs in use.
bool Font::load(const std::string& path, std::string& error) {
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      error = "cannot start FreeType";
      return false;
    }
    library_ = lib;
  }
  FT_Face face = nullptr;
  if (path.empty() || FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) {
    error = (path.empty() ? std::string("no font found (DejaVu Sans Bold; set GR_FONT)")
                          : path + ": cannot read the font");
    return false;
  }
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  face_ = face;
  // Zero makes the next metrics() call set the size on the new face, even when it asks for the
  // same size as before.
  current_size_ = 0;
  reset_atlas();
  return true;
}

void Font::reach_row(int end_row) {
  const int rows = atlas_rows();
  if (end_row <= rows) return;
  // Rounded up to whole steps: end_row 130 gives (130 + 127) / 128 * 128 = 256. The width is
  // fixed, so resizing leaves the existing rows where they are.
  const int grown = std::min(kAtlasSize, (end_row + kRowStep - 1) / kRowStep * kRowStep);
  atlas_.resize(size_t(grown) * kAtlasSize * kChannels, 0);
  // The new rows are uploaded too, so the texture holds no stale pixels there.
  if (!dirty_ || dirty_begin_ == dirty_end_) {
    dirty_begin_ = rows;
    dirty_end_ = grown;
  } else {
    dirty_begin_ = std::min(dirty_begin_, rows);
    dirty_end_ = std::max(dirty_end_, grown);
  }
  dirty_ = true;
}

void Font::reset_atlas() {
  std::fill(atlas_.begin(), atlas_.end(), 0);
  glyphs_.clear();
  pairs_.clear();
  // Keep a 2 x 2 fully covered block at the corner for solid fills.
  shelf_x_ = 4;
  // The next glyph starts at x = 4 on this first shelf, clear of the solid block. A shelf height
  // of 4 puts the second shelf at row 5 or lower.
  shelf_y_ = 0;
  shelf_h_ = 4;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) atlas_[(size_t(y) * kAtlasSize + size_t(x)) * kChannels] = 255;
  dirty_ = true;
  dirty_begin_ = 0;
  dirty_end_ = atlas_rows();  // all of it was cleared
  // Tells holders of glyph references and atlas coordinates that these are no longer valid.
  ++generation_;
}

void Font::trim() {
  // Past row 1792 of 2048. Resetting here, between frames, makes it less likely that place() has
  // to do so in the middle of one.
  if (shelf_y_ > kAtlasSize * 7 / 8) reset_atlas();
}

bool Font::take_dirty() {
  int a, b;
  return take_dirty(a, b);
}

bool Font::take_dirty(int& first_row, int& end_row) {
  bool d = dirty_;
  first_row = dirty_begin_;
  end_row = dirty_end_;
  dirty_ = false;
  dirty_begin_ = dirty_end_ = 0;
  return d;
}

Font::Metrics Font::metrics(int pixel_size) {
  Metrics m;
  if (!face_) return m;
  FT_Face face = static_cast<FT_Face>(face_);
  if (current_size_ != pixel_size) {
    // Width 0 means the same as the height. FreeType reports the scaled metrics in 1/64 pixel,
    // hence the divisions: 1216 is 19 pixels.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size));
    current_size_ = pixel_size;
  }
  m.ascender = float(face->size->metrics.ascender) / 64.0f;
  m.descender = float(face->size->metrics.descender) / 64.0f;
  m.line_height = float(face->size->metrics.height) / 64.0f;
  return m;
}

int Font::texel(int x, int y, int channel) const {
  if (x < 0 || x >= kAtlasSize || y < 0 || y >= atlas_rows() || channel < 0 || channel >= kChannels) return 0;
  return atlas_[(size_t(y) * kAtlasSize + size_t(x)) * kChannels + size_t(channel)];
}

bool Font::place(int w, int h, const unsigned char* pixels, int pitch, int channels, bool may_reset,
                 Box& at) {
  // Shelf packing with a pixel of gap so linear filtering never bleeds.
  if (w <= 0 || h <= 0 || w >= kAtlasSize - 2 || h >= kAtlasSize / 4) return false;
  // Worked out in locals, so that a refusal below leaves the shelf cursor untouched.
  int x = shelf_x_, y = shelf_y_, shelf_h = shelf_h_;
  // With x = 2040 and w = 20 the row is full: a shelf at y = 0 that is 30 high is closed and the
  // next one opens at y = 31.
  if (x + w + 1 > kAtlasSize) {
    x = 0;
    y += shelf_h + 1;
    shelf_h = 0;
  }
  if (y + h + 1 > kAtlasSize) {
    if (!may_reset) return false;
    // Full in the middle of a frame: start over; earlier glyphs of this frame
    // may show wrong until the next one lays them out again.
    reset_atlas();
    x = shelf_x_;
    y = shelf_y_;
    shelf_h = shelf_h_;
  }
  shelf_x_ = x;
  shelf_y_ = y;
  shelf_h_ = shelf_h;
  // Must come before the row pointers are taken, since growing the atlas may move its storage.
  reach_row(shelf_y_ + h + 1);
  for (int r = 0; r < h; ++r) {
    uint8_t* row = &atlas_[(size_t(shelf_y_ + r) * kAtlasSize + size_t(shelf_x_)) * kChannels];
    const unsigned char* src = pixels + ptrdiff_t(r) * pitch;
    if (channels == kChannels) {
      std::memcpy(row, src, size_t(w) * kChannels);
    } else {
      // Writes the first channel only; the second is still zero from the last clear or growth.
      for (int c = 0; c < w; ++c) row[size_t(c) * kChannels] = src[c];
    }
  }
  at = {shelf_x_, shelf_y_, w, h};
  // An empty range is replaced, not merged: its 0, 0 would stretch the upload up to row 0.
  if (!dirty_ || dirty_begin_ == dirty_end_) {
    dirty_begin_ = shelf_y_;
    dirty_end_ = shelf_y_ + h;
  } else {
    dirty_begin_ = std::min(dirty_begin_, shelf_y_);
    dirty_end_ = std::max(dirty_end_, shelf_y_ + h);
  }
  shelf_x_ += w + 1;
  shelf_h_ = std::max(shelf_h_, h);
  dirty_ = true;
  return true;
}

bool Font::place(Glyph& g, const unsigned char* pixels, int pitch) {
  Box at;
  if (!place(g.width, g.height, pixels, pitch, 1, true, at)) return false;
  // Both axes are divided by the full atlas size, not by the rows in use, so coordinates stay
  // right as the atlas grows.
  const float inv = 1.0f / float(kAtlasSize);
  g.u0 = float(at.x) * inv;
  g.v0 = float(at.y) * inv;
  g.u1 = float(at.x + at.w) * inv;
  g.v1 = float(at.y + at.h) * inv;
  return true;
}

bool Font::pair(const Box& front, const Box& back, int dx, int dy, Box& out) {
  const auto fits = [](const Box& b) {
    return b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 && b.x + b.w <= kAtlasSize && b.y + b.h <= kAtlasSize;
  };
  // The offset limit keeps dx + 128 and dy + 128 within 1 to 255, the 8 bits each has in the key.
  if (!fits(front) || !fits(back) || std::abs(dx) > 127 || std::abs(dy) > 127) return false;
  // Positions are below 2048 and take 11 bits each. Sizes are left out because, between two
  // resets, a top-left corner belongs to one entry.
  const uint64_t key = uint64_t(front.x) << 53 | uint64_t(front.y) << 42 | uint64_t(back.x) << 31 |
                       uint64_t(back.y) << 20 | uint64_t(dx + 128) << 10 | uint64_t(dy + 128) << 1;
  if (auto it = pairs_.find(key); it != pairs_.end()) {
    out = it->second;
    return true;
  }
  // Both glyphs in the box that holds them, front's top-left at (ox, oy).
  const int ox = std::max(0, -dx), oy = std::max(0, -dy);
  // For a front 10 wide, a back 14 wide and dx = -2: ox is 2, the back starts at 0 and w = max(12,
  // 14) = 14.
  const int w = std::max(ox + front.w, ox + dx + back.w), h = std::max(oy + front.h, oy + dy + back.h);
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * kChannels, 0);
  for (int y = 0; y < back.h; ++y)
    for (int x = 0; x < back.w; ++x)
      pixels[(size_t(oy + dy + y) * size_t(w) + size_t(ox + dx + x)) * kChannels] =
          uint8_t(texel(back.x + x, back.y + y));
  for (int y = 0; y < front.h; ++y)
    for (int x = 0; x < front.w; ++x)
      pixels[(size_t(oy + y) * size_t(w) + size_t(ox + x)) * kChannels + 1] =
          uint8_t(texel(front.x + x, front.y + y));
  // A reset here would wipe the two source glyphs, so it is not allowed. A failure is not cached
  // and the next call tries again.
  if (!place(w, h, pixels.data(), w * kChannels, kChannels, false, out)) return false;
  pairs_.emplace(key, out);
  return true;
}

const Font::Glyph& Font::glyph(uint32_t codepoint, int pixel_size, int outline) {
  static const Glyph kNone{};
  if (!face_ || pixel_size <= 0) return kNone;
  outline = std::clamp(outline, 0, 255);
  // Outline has bits 16 to 23, which the clamp to 255 guarantees, and the code point sits above
  // it.
  uint64_t key = uint64_t(codepoint) << 24 | uint64_t(outline) << 16 | uint64_t(pixel_size & 0xffff);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  FT_Face face = static_cast<FT_Face>(face_);
  metrics(pixel_size);  // sets the size
  Glyph g;
  if (outline == 0) {
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
      FT_GlyphSlot slot = face->glyph;
      g.width = int(slot->bitmap.width);
      g.height = int(slot->bitmap.rows);
      g.bearing_x = slot->bitmap_left;
      g.bearing_y = slot->bitmap_top;
      g.advance = float(slot->advance.x) / 64.0f;
      // A blank glyph such as a space also fails to place: it keeps its advance and has no box to
      // draw.
      if (!place(g, slot->bitmap.buffer, slot->bitmap.pitch)) g.width = g.height = 0;
    }
  } else if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) == 0) {
    if (!stroker_) {
      FT_Stroker st = nullptr;
      if (FT_Stroker_New(static_cast<FT_Library>(library_), &st) == 0) stroker_ = st;
    }
    FT_Glyph shape = nullptr;
    if (stroker_ && FT_Get_Glyph(face->glyph, &shape) == 0) {
      // Taken from the plain glyph, so the ring and the ink over it advance the pen equally.
      g.advance = float(face->glyph->advance.x) / 64.0f;
      // The radius is in 1/64 pixel: an outline of 3 passes 192.
      FT_Stroker_Set(static_cast<FT_Stroker>(stroker_), FT_Fixed(outline * 64), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      // The outer border only: the glyph plus a ring `outline` pixels wide.
      if (FT_Glyph_StrokeBorder(&shape, static_cast<FT_Stroker>(stroker_), false, true) == 0 &&
          FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(shape);
        g.width = int(bg->bitmap.width);
        g.height = int(bg->bitmap.rows);
        g.bearing_x = bg->left;
        g.bearing_y = bg->top;
        if (!place(g, bg->bitmap.buffer, bg->bitmap.pitch)) g.width = g.height = 0;
      }
      // Both calls above replace `shape` and free what it held, so this one release is enough.
      FT_Done_Glyph(shape);
    }
  }
  // Inserted after place(), whose reset would have cleared it. Failures are cached too and not
  // rendered again until a reset.
  return glyphs_.emplace(key, g).first->second;
}

std::vector<uint32_t> decode_utf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Continuation bytes that the lead byte announces; -1 for a byte that cannot start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = cp << 6 | (cc & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      // Skips one byte only, so a valid character right after a broken lead byte is still read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace engine
