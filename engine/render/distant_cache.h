#pragma once
// The distant layer kept as a picture while it stands still. On the menus the
// camera and the scenery hold still for seconds, and a software rasteriser
// spends a good part of such a frame on the far cubes: the sky and the distant
// layer are drawn once, copied aside, and copied back in place of the sky's
// clear for as long as nothing they show changes. The world's own meshes lie in
// the near half of the depth range and are drawn over the copy as they would be
// over the layer. Needs a current GL context; main thread, render phase only.

#include <vector>

#include "engine/render/frame_gather.h"

namespace engine {

class DistantCache {
 public:
  DistantCache() = default;
  ~DistantCache();
  DistantCache(const DistantCache&) = delete;
  DistantCache& operator=(const DistantCache&) = delete;

  // Whether the layer `frame` shows at `width` x `height` under `veil` (see
  // Renderer) is the one of the previous call; remembers this one. A changed
  // layer drops the kept picture. Always false once a copy failed.
  bool same_as_before(const FrameDraws& frame, Color sky, const float veil[4], int width, int height);
  // A picture of the layer as it is now is kept.
  bool ready() const { return ready_; }
  // Copies the bound framebuffer's colour (the sky and the distant layer, nothing
  // else drawn yet) aside; false when the copy cannot be had.
  bool store(unsigned framebuffer, int width, int height);
  // Copies the kept picture into `framebuffer`, over all of it.
  void restore(unsigned framebuffer, int width, int height);
  void drop() { ready_ = false; }

 private:
  struct Key {
    Mat4 view_proj;
    Vec3 eye{};
    float fog[2] = {0, 0};
    float light[9] = {};
    float sky[3] = {};
    float veil[4] = {};
    int width = 0, height = 0;
  };
  static Key key_of(const FrameDraws& frame, Color sky, const float veil[4], int width, int height);
  bool same_batches(const FrameDraws& frame) const;

  Key key_{};
  std::vector<std::vector<InstanceData>> batches_;  // the layer's instances, by slot
  bool ready_ = false;
  bool unavailable_ = false;  // the copy could not be had: the layer is drawn every frame
  unsigned fbo_ = 0, color_ = 0;
  int w_ = 0, h_ = 0;
};

}  // namespace engine
