/*
 * Compares each frame's camera, light, sky, veil, size and distant instances with those of the
 * call before, and keeps a colour copy that stands in for the layer while they match.
 * same_as_before comes first, as it clears ready_ on a change; store then fills the copy and sets
 * ready_, and restore blits it back.
 */
#include "engine/render/distant_cache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

DistantCache::~DistantCache() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
}

DistantCache::Key DistantCache::key_of(const FrameDraws& frame, Color sky, const float veil[4], int width,
                                       int height) {
  const CameraView& cv = frame.camera;
  const LightView& l = frame.light;
  Key k;
  k.view_proj = cv.distant_view_proj;
  k.eye = cv.position;
  k.fog[0] = cv.distant_fog_start;
  k.fog[1] = cv.distant_fog_end;
  const float light[9] = {l.direction.x, l.direction.y, l.direction.z, l.color.r,  l.color.g,
                          l.color.b,     l.ambient.r,   l.ambient.g,   l.ambient.b};
  std::memcpy(k.light, light, sizeof light);
  k.sky[0] = sky.r;
  k.sky[1] = sky.g;
  k.sky[2] = sky.b;
  std::memcpy(k.veil, veil, sizeof k.veil);
  k.width = width;
  k.height = height;
  return k;
}

// A slot that one side lacks counts as empty, so three slots with the last one empty equal two
// kept slots. Instances are compared as bytes and in order.
bool DistantCache::same_batches(const FrameDraws& frame) const {
  const auto& now = frame.distant;
  const size_t n = std::max(now.size(), batches_.size());
  for (size_t i = 0; i < n; ++i) {
    const size_t a = i < now.size() ? now[i].size() : 0;
    const size_t b = i < batches_.size() ? batches_[i].size() : 0;
    if (a != b) return false;
    if (a && std::memcmp(now[i].data(), batches_[i].data(), a * sizeof(InstanceData)) != 0) return false;
  }
  return true;
}

bool DistantCache::same_as_before(const FrameDraws& frame, Color sky, const float veil[4], int width,
                                  int height) {
  if (unavailable_) return false;
  const Key k = key_of(frame, sky, veil, width, height);
  // The key first: while the camera moves it differs at once, and the
  // instances are not compared.
  const bool same = std::memcmp(&k, &key_, sizeof k) == 0 && same_batches(frame);
  // The new key and instances are kept at once, so a layer that stops changing matches from its
  // second call on.
  if (!same) {
    ready_ = false;
    key_ = k;
    batches_.resize(frame.distant.size());
    for (size_t i = 0; i < frame.distant.size(); ++i) batches_[i] = frame.distant[i];
  }
  return same;
}

bool DistantCache::store(unsigned framebuffer, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
  }
  if (w_ != width || h_ != height) {
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Zero sizes make a further store allocate again, while unavailable_ keeps same_as_before at
    // false and spares it the instance copies.
    if (!complete) {
      w_ = h_ = 0;
      unavailable_ = true;
      return false;
    }
    w_ = width;
    h_ = height;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Binding GL_FRAMEBUFFER sets the read and draw targets together, undoing the split made for the
  // blit.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  ready_ = true;
  return true;
}

// Checks nothing itself: it needs an earlier successful store of the same size. Only colour is
// copied, so the target's depth stays as it was.
void DistantCache::restore(unsigned framebuffer, int width, int height) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace engine
