#include "engine/render/picture_atlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine {

PictureAtlas::~PictureAtlas() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool PictureAtlas::ensure() {
  if (fbo_) return true;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// With the atlas's framebuffer bound.
bool PictureAtlas::ensure_depth() {
  if (depth_) return true;
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  depth_fresh_ = true;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void PictureAtlas::release_depth() {
  if (!depth_) return;
  GLint prev_fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
  glDeleteRenderbuffers(1, &depth_);
  depth_ = 0;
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
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (!ensure_depth()) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev_fbo));
    return false;
  }
  if (!cleared_) {
    // The whole atlas at once, not each picture's rectangle: a scissored clear
    // costs a software rasteriser a shader of its own, compiled on first use.
    // Every rectangle is drawn once between clears, so it is still clear then.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cleared_ = true;
  } else if (depth_fresh_) {
    glClear(GL_DEPTH_BUFFER_BIT);  // whole, unscissored, as above
  }
  depth_fresh_ = false;
  glViewport(shelf_x_, shelf_y_, pw, ph);
  glEnable(GL_SCISSOR_TEST);
  glScissor(shelf_x_, shelf_y_, pw, ph);
  bool ok = draw(sprite, pw, ph);
  glDisable(GL_SCISSOR_TEST);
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
