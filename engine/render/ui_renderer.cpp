#include "engine/render/ui_renderer.h"

#include <epoxy/gl.h>

#include <cstdio>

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
  // Texts and rounded panels are what a first screen shows: those two are
  // built now, the solid and picture kinds when first drawn.
  if (!program(kShape, error) || !program(kGlyph, error)) return false;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (int i = 0; i < 4; ++i) {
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

int UiRenderer::draw(const std::vector<UiQuad>& quads, int width, int height, unsigned picture_texture) {
  if (font_.atlas_rows() != glyph_rows_) {
    // The atlas grew: a taller texture with every row the font keeps.
    glyph_rows_ = font_.atlas_rows();
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, glyph_rows_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.atlas().data());
    font_.take_dirty();
  } else if (int first = 0, end = 0; font_.take_dirty(first, end) && end > first) {
    glBindTexture(GL_TEXTURE_2D, glyph_texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, Font::kAtlasSize, end - first, GL_RED, GL_UNSIGNED_BYTE,
                    font_.atlas().data() + size_t(first) * Font::kAtlasSize);
  }
  if (quads.empty()) return 0;
  staging_.resize(quads.size() * 16);
  // Glyph coordinates are fractions of the font's full atlas height; the
  // texture holds only glyph_rows_ of it.
  const float glyph_v = glyph_rows_ > 0 ? float(Font::kAtlasSize) / float(glyph_rows_) : 1.0f;
  for (size_t i = 0; i < quads.size(); ++i) {
    float* d = &staging_[i * 16];
    std::copy(quads[i].rect, quads[i].rect + 4, d);
    std::copy(quads[i].uv, quads[i].uv + 4, d + 4);
    if (int(quads[i].params[0] + 0.5f) == int(UiShape::Glyph)) {
      d[5] *= glyph_v;
      d[7] *= glyph_v;
    }
    std::copy(quads[i].color, quads[i].color + 4, d + 8);
    std::copy(quads[i].params, quads[i].params + 4, d + 12);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (quads.size() > capacity_) capacity_ = quads.size() + quads.size() / 2;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * 16 * sizeof(float)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(staging_.size() * sizeof(float)), staging_.data());

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyph_texture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, picture_texture ? picture_texture : blank_texture_);
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the shader writes premultiplied colour
  auto kind_of = [](const UiQuad& q) {
    switch (int(q.params[0] + 0.5f)) {
      case int(UiShape::Rounded):
      case int(UiShape::Circle):
        return 1;
      case int(UiShape::Glyph):
        return 2;
      case int(UiShape::Picture):
        return 3;
      default:
        return 0;
    }
  };
  // Runs of one kind keep the draw order; each starts its attributes at its first quad.
  const GLsizei stride = 16 * sizeof(float);
  int calls = 0;
  for (size_t first = 0; first < quads.size();) {
    const int kind = kind_of(quads[first]);
    size_t end = first + 1;
    while (end < quads.size() && kind_of(quads[end]) == kind) ++end;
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
    if (kind == 3) glUniform1i(p.uniform("u_pictures"), 1);
    for (int i = 0; i < 4; ++i)
      glVertexAttribPointer(GLuint(i), 4, GL_FLOAT, GL_FALSE, stride,
                            (void*)(sizeof(float) * (16 * first + 4 * size_t(i))));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - first));
    ++calls;
    first = end;
  }
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine
