#pragma once
// Pictures of models for UI images, rendered once per model and pixel size into
// one RGBA atlas (premultiplied alpha) and reused every frame after.
// GL context needed; main thread, render phase.

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class PictureAtlas {
 public:
  // Room for a few dozen pictures of a button's size at twice their size (the
  // game shows a handful); a full atlas starts over and redraws on demand.
  static constexpr int kWidth = 1024, kHeight = 512;

  // Draws one picture into the currently bound framebuffer's viewport.
  using DrawFn = std::function<bool(const std::string& sprite, int w, int h)>;

  PictureAtlas() = default;
  ~PictureAtlas();
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  // The atlas coordinates of the picture (u0, v0 bottom left; u1, v1 top right),
  // drawing it with `draw` on first use. False when it cannot be had.
  bool lookup(const std::string& sprite, int w, int h, float uv[4], const DrawFn& draw);
  unsigned texture() const { return texture_; }
  // Forgets every picture (a new scene may show other ones).
  void reset();
  // Lets go of the depth buffer that drawing pictures needs (2 MB), once the
  // frame's pictures are drawn; the next new picture makes it again.
  void release_depth();

 private:
  bool ensure();
  bool ensure_depth();
  unsigned texture_ = 0, depth_ = 0, fbo_ = 0;
  struct Entry {
    float uv[4];
    bool ok;
  };
  std::unordered_map<std::string, Entry> entries_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool cleared_ = false;      // the whole atlas cleared since it was made or reset
  bool depth_fresh_ = false;  // a depth buffer made since the last picture
};

}  // namespace engine
