#pragma once
// The desktop renderer: a WorldSystem that draws the scene each frame (phase 8)
// with OpenGL 3.3 core into the window's drawable: the world through the first
// enabled camera, lit by the first light, fogged into the sky colour; then every
// canvas tree; then the advert overlay when an advert is in front. Instanced: one draw call per mesh batch (a
// built-in shape or a model node), one for all ribbons, one for the UI.
//
// Created after the Window, on the main thread, with the window's context
// current; destroyed before the window. Owns its GL objects.

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_overlay.h"
#include "engine/core/world_system.h"
#include "engine/gather/frame_gather.h"
#include "engine/gather/model_library.h"
#include "engine/gather/ui_gather.h"
#include "engine/render/kept_world.h"

namespace engine {

class Window;
class UiRenderer;
class GlProgram;
class GpuMesh;
class PictureAtlas;

struct RendererDesc {
  std::string assets_dir;  // where "models/..." lives; empty: engine::assets_dir()
  std::string font_path;   // empty: default_font_path()
  // Multisampling of the frame: -1 picks 4 on graphics hardware and none on a
  // software rasteriser (llvmpipe), where it would halve the frame rate.
  int msaa_samples = -1;
  // A world that holds still, wholly or for the most part, is laid back from a
  // kept picture (see KeptWorld). Off: drawn in full every frame (for
  // benchmarks that draw one unchanging world to measure drawing it).
  bool keep_still_world = true;
};

struct RenderStats {
  int draw_calls = 0;  // of the last frame, world and UI
  long triangles = 0;
  int mesh_instances = 0;  // after culling
  int culled = 0;
  int ui_quads = 0;
  int msaa_samples = 0;        // of the frame target
  bool world_kept = false;     // the whole world was laid back from its kept picture (see KeptWorld)
  bool world_layered = false;  // its still part was, under what moves
  bool frame_kept = false;     // the whole frame was the last one, UI and all
};

class Renderer : public WorldSystem {
 public:
  // nullptr with `error` set when a UI shader fails to build or the font cannot
  // be read. The world's shaders are built when the world is first drawn.
  static std::unique_ptr<Renderer> create(Window& window, RendererDesc desc = {},
                                          std::string* error = nullptr);
  ~Renderer() override;

  void render(World& world) override;
  // What render() does, without a World: gathers from the running scene and draws.
  void draw_scene();
  // Draws gathered draws into the current drawable (the GL half of draw_scene).
  void draw(FrameDraws& frame, int width, int height);

  const RenderStats& stats() const { return stats_; }
  ModelLibrary& models() { return library_; }
  const FrameDraws& last_frame() const { return frame_; }

  // Screenshots. With keep_last_frame on, every frame is read back after drawing
  // (costs a little per frame; for --screenshot runs) and save_screenshot writes
  // it at any time, even after the buffers were swapped. Without it,
  // save_screenshot reads the back buffer, valid between draw and swap.
  void set_keep_last_frame(bool keep) { keep_last_frame_ = keep; }
  [[nodiscard]] bool save_screenshot(const std::string& path, std::string& error);

  // A line drawn over everything at the top left (the frame-rate read-out); empty: none.
  void set_overlay_text(std::string text) { overlay_text_ = std::move(text); }

 private:
  Renderer(Window& window, RendererDesc desc);
  bool init(std::string& error);
  void read_back(std::vector<uint8_t>& rgba, int& w, int& h);
  // The frame's multisampled target (0: draw straight into the window).
  unsigned frame_target(int width, int height);
  void resolve_frame(int width, int height);
  GpuMesh& gpu_mesh(int slot);
  // The distant layer, after the world's opaque meshes, in the far half of the
  // depth range (leaves the near half set for what follows).
  static bool has_distant(const FrameDraws& frame);
  // The passes of draw(), in order.
  void gather_ui_quads(int width, int height);
  void take_veil(int width, int height, bool world_drawn);
  void clear_target(int width, int height, Color clear);
  // The world and the UI over it, the world laid back from its kept picture where it stands still.
  void draw_or_keep_world(const FrameDraws& frame, Color sky, int width, int height);
  bool ui_as_before();
  // `distant`: the frame has a distant layer (this part of it may not).
  void draw_world(const FrameDraws& frame, bool distant);
  // `finishes`: the world's meshes, each instance drawn with the mesh shader's
  // variant for its finish (see mesh_variant); else all with the program in use.
  void draw_batches(const std::vector<std::vector<InstanceData>>& batches, const std::vector<int>* order,
                    bool finishes);
  void draw_finishes(GpuMesh& mesh, const std::vector<InstanceData>& list);
  void draw_distant(const FrameDraws& frame);
  void draw_ribbons(const FrameDraws& frame);
  void draw_transparent(const FrameDraws& frame);
  void draw_ui(int width, int height);
  bool draw_picture(const std::string& sprite, int w, int h);
  bool world_programs();  // builds the world's programs on first use; false if they cannot be had
  static bool has_world(const FrameDraws& frame);
  void add_overlay(int width, int height);

  Window& window_;
  RendererDesc desc_;
  ModelLibrary library_;
  FrameDraws frame_;
  RenderStats stats_;
  KeptWorld kept_;
  unsigned sampled_target_ = ~0u;  // the frame target target_multisampled_ was read of
  bool target_multisampled_ = false;
  std::vector<UiQuad> last_ui_quads_, last_overlay_quads_;  // the last frame's, for ui_as_before()
  long pictures_drawn_ = 0, last_pictures_drawn_ = 0;
  uint32_t last_font_generation_ = 0;
  bool build_world_programs(bool veiled, std::string& error);
  bool veiled() const { return veil_[3] < 1; }
  GlProgram& world_mesh_program() { return veiled() ? *veiled_mesh_ : *mesh_program_; }
  // The world's mesh shader for instances of `finish` (0 plain, 1 the danger
  // look, 2 its bold form), veiled or not as the frame is; the danger variants
  // are built when first drawn. nullptr when the driver refused one.
  GlProgram* mesh_variant(int finish);
  // Makes the variant for `finish` current with the scene's uniforms (those of
  // use_scene); false when it cannot be had.
  bool use_mesh_variant(int finish);
  // Sets the scene's uniforms on the plain mesh program and keeps them for the variants.
  void use_scene(const Mat4& view_proj, Vec3 eye, const LightView& light, Color sky, bool fog);
  std::unique_ptr<GlProgram> mesh_program_, ribbon_program_, distant_program_;  // see world_programs()
  std::unique_ptr<GlProgram> veiled_mesh_, veiled_ribbon_, veiled_distant_;     // built at the first veil
  // The danger look and its bold form, [veiled][bold]; built when first drawn.
  std::unique_ptr<GlProgram> danger_mesh_[2][2];
  bool danger_unavailable_[2][2] = {};
  struct SceneUniforms {
    Mat4 view_proj;
    Vec3 eye{};
    LightView light;
    Color sky{};
    bool fog = false;
  } scene_;
  int variant_in_use_ = 0;  // the finish of the mesh variant current now
  bool veil_unavailable_ = false;
  bool world_programs_tried_ = false;
  std::vector<std::unique_ptr<GpuMesh>> gpu_meshes_;  // by batch slot
  std::vector<InstanceData> scratch_;
  unsigned ribbon_vao_ = 0, ribbon_vbo_ = 0;
  std::vector<bool> slot_double_sided_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<PictureAtlas> pictures_;
  std::vector<UiElement> ui_elements_;
  std::vector<UiQuad> ui_quads_;
  AdOverlayLayout overlay_;  // the advert in front, laid out for this frame
  std::vector<UiQuad> overlay_quads_;
  float veil_[4] = {0, 0, 0, 1};  // laid over the world: colour times alpha, 1 - alpha
  int veiled_quads_ = 0;          // UI quads taken into the veil this frame
  int msaa_ = 0;
  unsigned msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  int msaa_w_ = 0, msaa_h_ = 0;
  bool keep_last_frame_ = false;
  std::string overlay_text_;
  long frames_drawn_ = 0;  // by draw_scene
  std::vector<uint8_t> last_pixels_;
  int last_w_ = 0, last_h_ = 0;
};

}  // namespace engine
