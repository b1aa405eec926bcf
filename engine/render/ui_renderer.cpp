#include "engine/render/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/render/shaders.h"

namespace engine {

UiRenderer::~UiRenderer() {
  if (glyph_texture_) glDeleteTextures(1, &glyph_texture_);
  if (blank_texture_) glDeleteTextures(1, &blank_texture_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

GlProgram* UiRenderer::program(int kind, std::string& error) {
  if (built_[kind]) return programs_[kind].id() ? &programs_[kind] : nullptr;
  built_[kind] = true;
  static const char* const kNames[kKinds][2] = {{"ui solid", "#define UI_SOLID\n"},
                                                {"ui shape", "#define UI_SHAPE\n"},
                                                {"ui glyph", "#define UI_GLYPH\n"},
                                                {"ui picture", "#define UI_PICTURE\n"}};
  std::string vs = std::string(shaders::kPrelude) + shaders::kUiVertex;
  std::string fs = std::string(shaders::kPrelude) + kNames[kind][1] + shaders::kUiFragment;
  return programs_[kind].build(kNames[kind][0], vs.c_str(), fs.c_str(), error) ? &programs_[kind] : nullptr;
}

bool UiRenderer::init(const std::string& font_path, std::string& error) {
  if (!font_.load(font_path, error)) return false;
  // Texts are what the first picture shows (see draw): their program is built
  // now, so a GL that cannot draw fails at start; the other kinds are built when
  // first drawn.
  if (!program(kGlyph, error)) return false;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (int i = 0; i < kAttributes; ++i) {
    glEnableVertexAttribArray(GLuint(i));
    glVertexAttribDivisor(GLuint(i), 1);
  }
  glBindVertexArray(0);

  glGenTextures(1, &glyph_texture_);
  glBindTexture(GL_TEXTURE_2D, glyph_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // No storage yet: the texture is as tall as the rows glyphs have reached
  // (see draw), a few hundred KB for the game's texts instead of 4 MB.

  // Bound in place of a missing picture atlas, so the sampler always has a texture.
  const uint8_t clear_pixel[4] = {0, 0, 0, 0};
  glGenTextures(1, &blank_texture_);
  glBindTexture(GL_TEXTURE_2D, blank_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear_pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

namespace {

struct Box {
  float x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  float area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

Box box_of(const float rect[4]) { return {rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]}; }

Box bounds(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// `outer` less the disjoint boxes `holes` (inside it), as boxes, band by band.
void subtract(const Box& outer, const std::vector<Box>& holes, std::vector<Box>& out) {
  std::vector<float> ys{outer.y0, outer.y1};
  for (const Box& h : holes) {
    ys.push_back(h.y0);
    ys.push_back(h.y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const float y0 = ys[i], y1 = ys[i + 1];
    std::vector<std::pair<float, float>> cut;
    for (const Box& h : holes)
      if (h.y0 <= y0 && h.y1 >= y1) cut.emplace_back(h.x0, h.x1);
    std::sort(cut.begin(), cut.end());
    float x = outer.x0;
    for (const auto& [c0, c1] : cut) {
      if (c0 > x) out.push_back({x, y0, c0, y1});
      x = std::max(x, c1);
    }
    if (outer.x1 > x) out.push_back({x, y0, outer.x1, y1});
  }
}

}  // namespace

void UiRenderer::add_instances(const UiQuad& q) {
  Instance in{};
  float* v = in.v;
  std::copy(q.rect, q.rect + 4, v);
  std::copy(q.color, q.color + 4, v + 8);
  v[24] = v[25] = 0;  // an empty second layer: its box far from any map
  v[26] = v[27] = 1;
  switch (int(q.params[0] + 0.5f)) {
    case int(UiShape::Rounded):
    case int(UiShape::Circle):
      add_shape(q);
      return;
    case int(UiShape::Picture):
      in.kind = kPicture;
      std::copy(q.uv, q.uv + 4, v + 4);
      break;
    case int(UiShape::Glyph):
      add_glyph(q);
      return;
    default:
      in.kind = kSolid;
      break;
  }
  instances_.push_back(in);
}

void UiRenderer::add_glyph(const UiQuad& q) {
  // The glyph shader reads a glyph's ink from the atlas' second channel and the
  // ring or shadow under it from the first: a pair entry holds both, an ordinary
  // entry is its first channel alone (drawn in the under colour).
  const float a = float(Font::kAtlasSize);
  auto instance = [&](const float rect[4], const float uv[4], const float* front, const float* back) {
    Instance in{};
    in.kind = kGlyph;
    float* v = in.v;
    std::copy(rect, rect + 4, v);
    v[4] = a * uv[0];
    v[5] = a * uv[1];
    v[6] = a * uv[2];
    v[7] = a * uv[3];
    if (front) std::copy(front, front + 4, v + 8);
    v[12] = a * std::min(uv[0], uv[2]);
    v[13] = a * std::min(uv[1], uv[3]);
    v[14] = a * std::max(uv[0], uv[2]);
    v[15] = a * std::max(uv[1], uv[3]);
    std::copy(back, back + 4, v + 20);
    instances_.push_back(in);
  };
  // A layer's atlas box, when it lies a texel a pixel the usual way up.
  auto box = [a](const float rect[4], const float uv[4], Font::Box& b) {
    b = {int(std::lround(uv[0] * a)), int(std::lround(uv[3] * a)), int(std::lround((uv[2] - uv[0]) * a)),
         int(std::lround((uv[1] - uv[3]) * a))};
    return std::abs(float(b.w) - rect[2]) < 0.01f && std::abs(float(b.h) - rect[3]) < 0.01f;
  };
  auto whole = [](float d, int& n) {
    n = int(std::lround(d));
    return std::abs(d - float(n)) < 0.01f;
  };
  if (q.under_color[3] <= 0.002f) {
    instance(q.rect, q.uv, nullptr, q.color);
    return;
  }
  Font::Box front, back, both;
  int dx = 0, dy = 0;
  if (box(q.rect, q.uv, front) && box(q.under_rect, q.under_uv, back) &&
      whole(q.under_rect[0] - q.rect[0], dx) &&
      whole(q.rect[1] + q.rect[3] - q.under_rect[1] - q.under_rect[3], dy) &&
      font_.pair(front, back, dx, dy, both)) {
    const float left = q.rect[0] - float(std::max(0, -dx)),
                top = q.rect[1] + q.rect[3] + float(std::max(0, -dy));
    const float rect[4] = {left, top - float(both.h), float(both.w), float(both.h)};
    const float uv[4] = {float(both.x) / a, float(both.y + both.h) / a, float(both.x + both.w) / a,
                         float(both.y) / a};
    instance(rect, uv, q.color, q.under_color);
    return;
  }
  instance(q.under_rect, q.under_uv, nullptr, q.under_color);
  instance(q.rect, q.uv, nullptr, q.color);
}

void UiRenderer::add_shape(const UiQuad& q) {
  const bool circle = int(q.params[0] + 0.5f) == int(UiShape::Circle);
  const bool under = q.under_color[3] > 0.002f;
  const Box front = box_of(q.rect);
  const Box back = under ? box_of(q.under_rect) : front;
  const Box all = bounds(front, back);
  struct Layer {
    float cx, cy, extent[4];
  };
  auto layer = [circle](const Box& b, float radius, float soft) {
    const float hw = 0.5f * (b.x1 - b.x0), hh = 0.5f * (b.y1 - b.y0);
    const float r = circle ? std::min(hw, hh) : std::min(radius, std::min(hw, hh));
    return Layer{b.x0 + hw, b.y0 + hh, {hw, hh, r, 1 / std::max(soft, 1.0f)}};
  };
  const Layer f = layer(front, q.params[1], q.params[2]);
  const Layer u = under ? layer(back, q.under_params[0], q.under_params[1]) : f;
  auto add = [&](const Box& b, int kind) {
    Instance in{};
    float* v = in.v;
    const float rect[4] = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    std::copy(rect, rect + 4, v);
    const float map[4] = {b.x0 - f.cx, b.y0 - f.cy, b.x1 - f.cx, b.y1 - f.cy};
    std::copy(map, map + 4, v + 4);
    std::copy(q.color, q.color + 4, v + 8);
    std::copy(f.extent, f.extent + 4, v + 12);
    const float map2[4] = {b.x0 - u.cx, b.y0 - u.cy, b.x1 - u.cx, b.y1 - u.cy};
    std::copy(map2, map2 + 4, v + 16);
    if (under) std::copy(q.under_color, q.under_color + 4, v + 20);
    std::copy(u.extent, u.extent + 4, v + 24);
    in.kind = kind;
    instances_.push_back(in);
  };
  // Pixels more than half the edge softness inside the front shape and clear of
  // its corners are its plain colour: whole pixels of those, in a cross of up to
  // three boxes, go to the solid shader. Not when its own under layer (a
  // button's shadow) shows through a translucent face.
  const float edge = 0.5f / f.extent[3] + 0.01f, corner = std::max(f.extent[2], edge);
  std::vector<Box> solid;
  // On blocks of 4 x 4 pixels: a software rasteriser shades whole blocks, so a
  // block split between the solid and the rounded shader would be shaded twice.
  const auto up = [](float v) { return std::ceil(v / 4) * 4; };
  const auto down = [](float v) { return std::floor(v / 4) * 4; };
  const Box middle{up(front.x0 + edge), up(front.y0 + corner), down(front.x1 - edge),
                   down(front.y1 - corner)};
  const float sx0 = up(front.x0 + corner), sx1 = down(front.x1 - corner);
  const float sy0 = up(front.y0 + edge), sy1 = down(front.y1 - edge);
  if (!middle.empty()) {
    solid = {middle, {sx0, sy0, sx1, middle.y0}, {sx0, middle.y1, sx1, sy1}};
  } else {
    solid = {{sx0, sy0, sx1, sy1}};
  }
  solid.erase(std::remove_if(solid.begin(), solid.end(), [](const Box& b) { return b.empty(); }),
              solid.end());
  float area = 0;
  for (const Box& b : solid) area += b.area();
  // Below this the extra quads cost more than the pixels they save.
  constexpr float kSplitArea = 2048;
  // Not before the solid program is built: the first frame compiles no more
  // programs than it needs (see draw).
  if (circle || area < kSplitArea || !solid_ready_ || (under && q.color[3] < 1)) {
    add(all, kShape);
    return;
  }
  for (const Box& b : solid) add(b, kSolid);
  std::vector<Box> rim;
  subtract(all, solid, rim);
  for (const Box& b : rim) add(b, kShape);
}

int UiRenderer::draw(const std::vector<UiQuad>& quads, int width, int height, unsigned picture_texture,
                     float picture_v_scale) {
  if (quads.empty()) return 0;
  // The window's first picture is texts alone. A software rasteriser compiles a
  // program and then its first draw state, about 15 ms each kind, and that time
  // holds the first picture up; the shapes follow one frame later.
  const bool texts_only = !drawn_before_;
  drawn_before_ = true;
  // From the second frame on, plain insides of rounded shapes are drawn solid.
  if (!solid_ready_ && !texts_only) {
    solid_ready_ = program(kSolid, build_error_) != nullptr;
    if (!build_error_.empty()) std::fprintf(stderr, "render: %s\n", build_error_.c_str());
    build_error_.clear();
  }
  instances_.clear();
  for (const UiQuad& q : quads) add_instances(q);
  // After the quads: pairs of glyphs may have joined the atlas.
  if (font_.atlas_rows() != glyph_rows_) {
    // The atlas grew: a taller texture with every row the font keeps.
    glyph_rows_ = font_.atlas_rows();
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, Font::kAtlasSize, glyph_rows_, 0, GL_RG, GL_UNSIGNED_BYTE,
                 font_.atlas().data());
    font_.take_dirty();
  } else if (int first = 0, end = 0; font_.take_dirty(first, end) && end > first) {
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, Font::kAtlasSize, end - first, GL_RG, GL_UNSIGNED_BYTE,
                    font_.atlas().data() + size_t(first) * Font::kAtlasSize * Font::kChannels);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A UI as it was keeps its buffer; else new storage with the data in one call (see GpuMesh::draw).
  const size_t bytes = instances_.size() * sizeof(Instance);
  if (instances_.size() != uploaded_.size() || std::memcmp(instances_.data(), uploaded_.data(), bytes) != 0) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), instances_.data(), GL_STREAM_DRAW);
    uploaded_ = instances_;
  }

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyph_texture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, picture_texture ? picture_texture : blank_texture_);
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the shader writes premultiplied colour
  // Runs of one kind keep the draw order; each starts its attributes at its first quad.
  const GLsizei stride = sizeof(Instance);
  int calls = 0;
  for (size_t first = 0; first < instances_.size();) {
    const int kind = instances_[first].kind;
    size_t end = first + 1;
    while (end < instances_.size() && instances_[end].kind == kind) ++end;
    if (texts_only && kind != kGlyph) {
      first = end;
      continue;
    }
    GlProgram* program_of_kind = program(kind, build_error_);
    if (!program_of_kind) {
      // Reported once; the runs of that kind stay undrawn.
      if (!build_error_.empty()) std::fprintf(stderr, "render: %s\n", build_error_.c_str());
      build_error_.clear();
      first = end;
      continue;
    }
    GlProgram& p = *program_of_kind;
    p.use();
    glUniform2f(p.uniform("u_screen"), float(width), float(height));
    if (kind == 2) glUniform1i(p.uniform("u_glyphs"), 0);
    if (kind == 3) {
      glUniform1i(p.uniform("u_pictures"), 1);
      glUniform1f(p.uniform("u_picture_v_scale"), picture_v_scale);
    }
    for (int i = 0; i < kAttributes; ++i)
      glVertexAttribPointer(GLuint(i), 4, GL_FLOAT, GL_FALSE, stride,
                            (void*)(stride * first + offsetof(Instance, v) + sizeof(float) * 4 * size_t(i)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - first));
    ++calls;
    first = end;
  }
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
