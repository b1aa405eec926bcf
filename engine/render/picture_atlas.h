#pragma once
// Pictures of models for UI images, rendered once per model and pixel size into
// one RGBA atlas (premultiplied alpha) and reused every frame after.
// GL context needed; main thread, render phase.
//
// A picture is drawn into a scratch framebuffer of its own size (colour and
// depth), then copied into its place in the atlas: the atlas itself needs no
// depth buffer, and the scratch is let go once the frame's pictures are drawn.

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class PictureAtlas {
 public:
  // Room for a few dozen pictures of a button's size at twice their size (the
  // game shows a handful); a full atlas starts over and redraws on demand. The
  // texture starts kStartHeight rows tall and grows (doubling) as shelves reach
  // further: the game's screens show one picture or two, a quarter of the rows.
  static constexpr int kWidth = 1024, kHeight = 512, kStartHeight = 128;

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
  // Atlas coordinates are of the whole kWidth x kHeight atlas, whatever rows the
  // texture has so far: a picture's v times this is its texture coordinate (so
  // coordinates handed out before the texture grew stay right).
  float v_scale() const { return height_ > 0 ? float(kHeight) / float(height_) : 1.0f; }
  // Forgets every picture (a new scene may show other ones).
  void reset();
  // Lets go of the scratch framebuffer that drawing pictures needs, once the
  // frame's pictures are drawn; the next new picture makes it again.
  void release_depth();

 private:
  bool ensure();
  // A texture of at least `rows` rows (up to kHeight), the pictures so far kept
  // in their places; bound to fbo_. False when it cannot be made.
  bool grow(int rows);
  // A scratch framebuffer of at least w x h, bound. False when it cannot be made.
  bool bind_scratch(int w, int h);
  unsigned texture_ = 0, fbo_ = 0;
  int height_ = 0;  // the texture's rows
  unsigned scratch_fbo_ = 0, scratch_color_ = 0, scratch_depth_ = 0;
  int scratch_w_ = 0, scratch_h_ = 0;
  struct Entry {
    float uv[4];
    bool ok;
  };
  std::unordered_map<std::string, Entry> entries_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool cleared_ = false;  // the whole atlas cleared since it was made or reset
};

}  // namespace engine
