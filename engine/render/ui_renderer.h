#pragma once
// Draws gathered UI quads in draw order, one instanced call per run of quads of
// one kind (solid, rounded or circle, glyph, picture), each kind with a shader of
// its own, with the font's glyph atlas and the picture atlas bound. The plain
// inside of a big rounded shape is drawn as solid quads, only its rim as a
// rounded one. Needs the GL context; main thread, render phase.

#include <memory>
#include <string>
#include <vector>

#include "engine/gather/font.h"
#include "engine/gather/ui_gather.h"
#include "engine/render/gl_program.h"

namespace engine {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  [[nodiscard]] bool init(const std::string& font_path, std::string& error);
  Font& font() { return font_; }

  // Returns the draw calls made (one per run). `picture_texture` may be 0;
  // `picture_v_scale` turns the quads' picture v into its texture's (see
  // PictureAtlas::v_scale).
  int draw(const std::vector<UiQuad>& quads, int width, int height, unsigned picture_texture,
           float picture_v_scale = 1.0f);

 private:
  Font font_;
  static constexpr int kKinds = 4;  // solid, shape, glyph, picture
  enum Kind { kSolid, kShape, kGlyph, kPicture };
  // The kind's program, built on first use; nullptr (with `error`) if it cannot be.
  GlProgram* program(int kind, std::string& error);
  GlProgram programs_[kKinds];
  bool built_[kKinds] = {};
  std::string build_error_;
  unsigned vao_ = 0, vbo_ = 0, glyph_texture_ = 0, blank_texture_ = 0;
  int glyph_rows_ = 0;  // the glyph texture's height
  // One quad as the shaders take it: its rectangle, then for each of its two
  // layers the layer's own coordinates at the corners, its colour and extent
  // (see the UI shaders).
  static constexpr int kAttributes = 7;
  struct Instance {
    float v[kAttributes * 4];
    int kind;
  };
  void add_instances(const UiQuad& q);
  void add_glyph(const UiQuad& q);
  void add_shape(const UiQuad& q);
  std::vector<Instance> instances_;
  std::vector<Instance> uploaded_;  // what the instance buffer holds
  bool drawn_before_ = false;       // a frame with quads has been drawn
  bool solid_ready_ = false;
};

}  // namespace engine
