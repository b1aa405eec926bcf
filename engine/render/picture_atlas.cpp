#include "engine/render/picture_atlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine {

PictureAtlas::~PictureAtlas() {
  release_depth();
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool PictureAtlas::ensure() {
  if (fbo_) return true;
  glGenFramebuffers(1, &fbo_);
  return grow(kStartHeight);
}

bool PictureAtlas::grow(int rows) {
  int height = std::max(height_, kStartHeight);
  while (height < rows && height < kHeight) height *= 2;
  height = std::min(height, kHeight);
  if (texture_ && height <= height_) return true;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!texture_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  } else {
    // The rows so far into the taller texture, the rest cleared (the whole
    // texture, unscissored: see lookup).
    GLuint from = 0;
    glGenFramebuffers(1, &from);
    glBindFramebuffer(GL_FRAMEBUFFER, from);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBlitFramebuffer(0, 0, kWidth, height_, 0, 0, kWidth, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glDeleteFramebuffers(1, &from);
    glDeleteTextures(1, &texture_);
  }
  texture_ = texture;
  height_ = height;
  return true;
}

bool PictureAtlas::bind_scratch(int w, int h) {
  if (scratch_fbo_ && (w > scratch_w_ || h > scratch_h_)) {  // too small: one that fits both
    w = std::max(w, scratch_w_);
    h = std::max(h, scratch_h_);
    release_depth();
  }
  if (!scratch_fbo_) {
    glGenRenderbuffers(1, &scratch_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, scratch_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &scratch_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scratch_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &scratch_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, scratch_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scratch_color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scratch_depth_);
    scratch_w_ = w;
    scratch_h_ = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scratch_fbo_);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void PictureAtlas::release_depth() {
  if (!scratch_fbo_) return;
  glDeleteFramebuffers(1, &scratch_fbo_);
  glDeleteRenderbuffers(1, &scratch_color_);
  glDeleteRenderbuffers(1, &scratch_depth_);
  scratch_fbo_ = scratch_color_ = scratch_depth_ = 0;
  scratch_w_ = scratch_h_ = 0;
}

void PictureAtlas::reset() {
  entries_.clear();
  cleared_ = false;
  shelf_x_ = shelf_y_ = shelf_h_ = 0;
}

bool PictureAtlas::lookup(const std::string& sprite, int w, int h, float uv[4], const DrawFn& draw) {
  if (w <= 0 || h <= 0) return false;
  // Sizes go up in steps (the longer side to a multiple of 8 or 16 pixels, the
  // other in proportion), so an image that pulses or grows reuses one picture
  // instead of drawing a new one, with a depth buffer, at every size it passes.
  {
    const int longer = std::max(w, h), step = longer > 64 ? 16 : 8;
    const int stepped = (longer + step - 1) / step * step;
    w = std::max(1, int(std::lround(double(w) * stepped / longer)));
    h = std::max(1, int(std::lround(double(h) * stepped / longer)));
  }
  // Drawn at twice the size where room allows: linear filtering then averages
  // 2 x 2 samples, which keeps small pictures smooth. Pictures larger than the
  // atlas are drawn smaller and stretched.
  int k = w * 2 <= kWidth / 2 && h * 2 <= kHeight / 2 ? 2 : 1;
  int pw = std::min(w * k, kWidth), ph = std::min(h * k, kHeight);
  std::string key = sprite + "@" + std::to_string(pw) + "x" + std::to_string(ph);
  if (auto it = entries_.find(key); it != entries_.end()) {
    std::copy(it->second.uv, it->second.uv + 4, uv);
    return it->second.ok;
  }
  if (!ensure()) return false;
  if (shelf_x_ + pw > kWidth) {
    shelf_x_ = 0;
    shelf_y_ += shelf_h_ + 2;
    shelf_h_ = 0;
  }
  if (shelf_y_ + ph > kHeight) reset();  // full: start over, pictures are redrawn on demand

  GLint prev_fbo = 0, prev_viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev_fbo);
  glGetIntegerv(GL_VIEWPORT, prev_viewport);
  if (shelf_y_ + ph > height_) grow(shelf_y_ + ph);
  if (!cleared_) {
    // The whole atlas at once, not each picture's rectangle: a scissored clear
    // costs a software rasteriser a shader of its own, compiled on first use.
    // Every rectangle is copied once between clears, so the gaps stay clear.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    cleared_ = true;
  }
  if (!bind_scratch(pw, ph)) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
    return false;
  }
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // whole, unscissored, as above
  glViewport(0, 0, pw, ph);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, pw, ph);
  bool ok = draw(sprite, pw, ph);
  glDisable(GL_SCISSOR_TEST);
  // Pixel for pixel into its place.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, pw, ph, shelf_x_, shelf_y_, shelf_x_ + pw, shelf_y_ + ph, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
  glViewport(prev_viewport[0], prev_viewport[1], prev_viewport[2], prev_viewport[3]);

  Entry e{};
  e.uv[0] = float(shelf_x_) / float(kWidth);
  e.uv[1] = float(shelf_y_) / float(kHeight);
  e.uv[2] = float(shelf_x_ + pw) / float(kWidth);
  e.uv[3] = float(shelf_y_ + ph) / float(kHeight);
  e.ok = ok;
  shelf_x_ += pw + 2;
  shelf_h_ = std::max(shelf_h_, ph);
  entries_[key] = e;
  std::copy(e.uv, e.uv + 4, uv);
  return ok;
}

}  // namespace engine
