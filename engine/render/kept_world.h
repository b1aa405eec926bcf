#pragma once
// The world's picture kept while the world, or most of it, stands still: a
// paused game, a prompt or an advert in front, a death screen where only the
// birds turn, a start screen where only the character on show moves. The
// renderer asks each frame what to do:
//
// - the whole world draws what it drew the frame before: its picture is copied
//   out of the frame once, and from then on laid back as one copy under the UI
//   instead of every mesh being drawn again;
// - most of it does, a few objects move: the still solid part is drawn once
//   into a picture of its own, with its depth, and each frame that picture is
//   laid back and only what moves (and what is see-through, and the ribbons) is
//   drawn over it, depth-tested against the still part.
//
// "The same" is read from the gathered frame itself: the camera and its
// projections, the light and fog, the sky the frame is cleared to, the veil,
// the viewport, and every instance (matrix, colour, finish), see-through draw
// and ribbon vertex, byte for byte. Whatever moves or changes colour in the
// world changes one of these, so a scene is redrawn the frame it changes,
// whatever screen is in front, and a kept picture never shows a stale world.
//
// Needs the GL context; main thread, render phase.

#include <memory>
#include <vector>

#include "engine/gather/frame_gather.h"

namespace engine {

class GlProgram;

class KeptWorld {
 public:
  KeptWorld();
  ~KeptWorld();
  KeptWorld(const KeptWorld&) = delete;
  KeptWorld& operator=(const KeptWorld&) = delete;

  enum class Step {
    Draw,       // draw the world as it comes
    KeepWhole,  // draw it, then store_whole()
    ShowWhole,  // show_whole() in place of drawing it
    KeepLayer,  // draw layer() between begin_layer() and over_layer(), then extras(), then finish()
    ShowLayer,  // over_layer(), draw extras(), finish()
    // As ShowLayer, with keep_whole() before finish(): what moved has stopped,
    // and the picture drawn over the still part is kept whole from now on.
    LayerToWhole,
  };
  // What to do with `frame`, cleared to `clear` and veiled by `veil`, compared
  // with the frames before it. Remembers it for the next. Without `layers` no
  // still part is kept apart (a multisampled frame: the part's own targets
  // would draw it with rough edges).
  Step next(const FrameDraws& frame, Color clear, const float veil[4], int width, int height,
            bool layers = true);

  // The still part (solid instances alike in two frames running) and what is
  // drawn over it this frame: the rest of the instances, the see-through
  // draws and the ribbons, with the frame's camera and light.
  const FrameDraws& layer() const { return layer_; }
  const FrameDraws& extras() const { return extras_; }

  // The GL half. Each returns false when the kept picture cannot be had: it is
  // then never tried again, and the frame's world is drawn as it comes.
  // Copies the colour of `framebuffer` (the world drawn, nothing over it yet).
  bool store_whole(unsigned framebuffer, int width, int height);
  // Lays the whole kept picture over `framebuffer`.
  void show_whole(unsigned framebuffer, int width, int height);
  // Binds the still part's own target (made like `framebuffer`, the frame's),
  // cleared to `clear`, to draw layer() into.
  bool begin_layer(unsigned framebuffer, Color clear, int width, int height);
  // Binds a target holding the still part's picture and depth, to draw extras() over.
  void over_layer(int width, int height);
  // Keeps the picture drawn over the still part as the whole world's.
  void keep_whole(int width, int height);
  // Lays that picture over `framebuffer` and binds it.
  bool finish(unsigned framebuffer, int width, int height);

  // The whole frame over the kept world, UI and all, while neither changes:
  // store_frame() copies `framebuffer` once the UI is drawn over the world;
  // show_frame() lays it back. A world that changes, or forget_frame(), drops it.
  void store_frame(unsigned framebuffer, int width, int height);
  bool frame_ready() const { return frame_ready_; }
  void show_frame(unsigned framebuffer, int width, int height);
  void forget_frame() { frame_ready_ = false; }

  bool unavailable() const { return unavailable_; }

 private:
  // The state of the world around the instances.
  struct Key {
    bool camera = false;
    float view_proj[16] = {}, distant_view_proj[16] = {};
    float eye[3] = {}, sky[3] = {}, distant_fog[2] = {};
    float light[9] = {}, fog[3] = {};
    float clear[3] = {}, veil[4] = {};
    int width = 0, height = 0;
    bool operator==(const Key&) const = default;
  };
  static Key key_of(const FrameDraws& frame, Color clear, const float veil[4], int width, int height);
  bool same_as_last(const FrameDraws& frame) const;
  void remember(const FrameDraws& frame);
  // The still part of `frame` against the last frame, into layer_; false when
  // too little of it holds still to be worth a picture of its own.
  bool find_layer(const FrameDraws& frame);
  // What of `frame` lies outside the still part, into extras_; false when part
  // of the still part is gone from `frame` (it moved or went away).
  bool split(const FrameDraws& frame);
  // The targets (alike in format to `framebuffer`) and the program, errors cleared.
  bool prepare(unsigned framebuffer, int width, int height);
  bool make_targets(unsigned framebuffer, int width, int height);
  void copy_color(unsigned from, unsigned to, unsigned texture, int width, int height);
  bool fail(const char* why);

  enum class Mode { None, Whole, Layer };
  Mode mode_ = Mode::None;
  Key key_;             // of the last frame
  bool known_ = false;  // key_ and last_ are a frame's
  FrameDraws last_;     // its draws
  Key layer_key_;
  FrameDraws layer_, extras_;

  bool unavailable_ = false;
  bool check_ = false;        // the next finish() checks for errors
  bool frame_ready_ = false;  // the work target holds the last frame, UI and all
  // The kept picture (with depth for the still part) and the target the
  // moving part is drawn into over a copy of it (or, under a whole kept world,
  // the kept frame).
  unsigned kept_fbo_ = 0, kept_color_ = 0, kept_depth_ = 0;
  unsigned work_fbo_ = 0, work_color_ = 0, work_depth_ = 0;
  unsigned vao_ = 0;
  int w_ = 0, h_ = 0;
  bool alpha_ = true;
  std::unique_ptr<GlProgram> program_;  // lays a picture over a multisampled target
};

}  // namespace engine
