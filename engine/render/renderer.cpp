#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/ads/ad_system.h"
#include "engine/assets/assets_dir.h"
#include "engine/core/world.h"
#include "engine/gather/overlay_gather.h"
#include "engine/gather/text_layout.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/picture_atlas.h"
#include "engine/render/screenshot_writer.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_renderer.h"
#include "engine/render/window.h"

namespace engine {

namespace {

std::string resolve_assets_dir(const std::string& given) { return given.empty() ? assets_dir() : given; }

// The rotation that turns +z (forward) toward `dir`, with no roll.
Quat look_rotation(Vec3 dir) {
  Vec3 d = dir.normalized();
  float pitch = std::asin(std::clamp(-d.y, -1.0f, 1.0f)) * kRadToDeg;
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  return Quat::euler(pitch, yaw, 0);
}

// An instance's finish: 0 plain, 1 the danger look, 2 its bold form.
int finish_code(const InstanceData& d) { return d.finish[0] < 0.5f ? 0 : d.finish[0] < 1.5f ? 1 : 2; }

// No veil: the world as it is.
constexpr float kNoVeil[4] = {0, 0, 0, 1};

void set_scene_uniforms(GlProgram& p, const Mat4& view_proj, Vec3 eye, const LightView& light, Color sky,
                        bool fog, const float veil[4] = kNoVeil) {
  p.use();
  glUniform4f(p.uniform("u_veil"), veil[0], veil[1], veil[2], veil[3]);
  glUniformMatrix4fv(p.uniform("u_view_proj"), 1, GL_FALSE, view_proj.m);
  glUniform3f(p.uniform("u_camera_pos"), eye.x, eye.y, eye.z);
  glUniform3f(p.uniform("u_light_dir"), light.direction.x, light.direction.y, light.direction.z);
  glUniform3f(p.uniform("u_light_color"), light.color.r, light.color.g, light.color.b);
  glUniform3f(p.uniform("u_ambient"), light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(p.uniform("u_sky"), sky.r, sky.g, sky.b);
  if (fog)
    glUniform2f(p.uniform("u_fog"), light.fog_start, light.fog_end);
  else
    glUniform2f(p.uniform("u_fog"), 0, 0);
  // The same fog as a ramp over the distance, for shaders that spare the division.
  const float span = light.fog_end - light.fog_start;
  if (fog && span > 0)
    glUniform2f(p.uniform("u_fog_ramp"), 1 / span, -light.fog_start / span);
  else
    glUniform2f(p.uniform("u_fog_ramp"), 0, 0);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create(Window& window, RendererDesc desc, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer(window, std::move(desc)));
  std::string e;
  if (!r->init(e)) {
    if (error) *error = e;
    return nullptr;
  }
  return r;
}

Renderer::Renderer(Window& window, RendererDesc desc)
    : window_(window), desc_(std::move(desc)), library_(resolve_assets_dir(desc_.assets_dir)) {}

Renderer::~Renderer() {
  if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
  if (msaa_color_) glDeleteRenderbuffers(1, &msaa_color_);
  if (msaa_depth_) glDeleteRenderbuffers(1, &msaa_depth_);
  if (ribbon_vbo_) glDeleteBuffers(1, &ribbon_vbo_);
  if (ribbon_vao_) glDeleteVertexArrays(1, &ribbon_vao_);
}

// The world's programs are built when the world is first drawn (the first
// frame shows only the sky and the UI), so their build does not hold back the
// first picture. A program the driver refuses is reported once; the world then
// stays undrawn.
bool Renderer::world_programs() {
  if (world_programs_tried_) return mesh_program_ != nullptr;
  world_programs_tried_ = true;
  std::string error;
  if (!build_world_programs(false, error)) {
    std::fprintf(stderr, "render: cannot draw the world: %s\n", error.c_str());
    mesh_program_.reset();
    return false;
  }
  return true;
}

bool Renderer::init(std::string& error) {
  glGenVertexArrays(1, &ribbon_vao_);
  glGenBuffers(1, &ribbon_vbo_);
  glBindVertexArray(ribbon_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo_);
  const GLsizei stride = sizeof(RibbonVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(RibbonVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(RibbonVertex, color));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(RibbonVertex, across));
  glBindVertexArray(0);

  msaa_ = desc_.msaa_samples;
  if (msaa_ < 0) {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string r = name ? name : "";
    bool software = r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
                    r.find("swrast") != std::string::npos || r.find("Software") != std::string::npos;
    msaa_ = software ? 0 : 4;
  }
  if (msaa_ > 0) {
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    msaa_ = std::min(msaa_, int(max_samples));
  }

  ui_ = std::make_unique<UiRenderer>();
  pictures_ = std::make_unique<PictureAtlas>();
  std::string font = desc_.font_path.empty() ? default_font_path() : desc_.font_path;
  if (!ui_->init(font, error)) return false;
  // The built-in shapes are always there; loading them now keeps their batch
  // slots first and stable.
  for (const char* name : {"cube", "sphere", "plane", "quad"}) library_.get(name);
  return true;
}

// The world's three programs; `veiled`: the twins that lay the veil over what they draw.
bool Renderer::build_world_programs(bool veiled, std::string& error) {
  auto& mesh = veiled ? veiled_mesh_ : mesh_program_;
  auto& distant = veiled ? veiled_distant_ : distant_program_;
  auto& ribbon = veiled ? veiled_ribbon_ : ribbon_program_;
  mesh = std::make_unique<GlProgram>();
  distant = std::make_unique<GlProgram>();
  ribbon = std::make_unique<GlProgram>();
  const std::string pre = std::string(shaders::kPrelude) + (veiled ? "#define VEIL\n" : "");
  const char* tag = veiled ? " veiled" : "";
  return mesh->build((std::string("mesh") + tag).c_str(), (pre + shaders::kMeshVertex).c_str(),
                     (pre + shaders::kMeshFragment).c_str(), error) &&
         distant->build((std::string("distant") + tag).c_str(), (pre + shaders::kDistantVertex).c_str(),
                        (pre + shaders::kDistantFragment).c_str(), error) &&
         ribbon->build((std::string("ribbon") + tag).c_str(), (pre + shaders::kRibbonVertex).c_str(),
                       (pre + shaders::kRibbonFragment).c_str(), error);
}

GpuMesh& Renderer::gpu_mesh(int slot) {
  if (size_t(slot) >= gpu_meshes_.size()) {
    gpu_meshes_.resize(size_t(library_.slot_count()));
    slot_double_sided_.resize(gpu_meshes_.size());
  }
  auto& m = gpu_meshes_[size_t(slot)];
  if (!m) {
    m = std::make_unique<GpuMesh>();
    for (size_t i = 0; i < library_.size(); ++i) {
      const ModelAsset* a = library_.by_id(int(i));
      int local = slot - a->first_slot;
      if (local >= 0 && local < a->slot_span()) {
        m->upload(a->slot_mesh(local));
        slot_double_sided_[size_t(slot)] = a->double_sided;
        break;
      }
    }
  }
  return *m;
}

void Renderer::render(World& world) {
  // The scene is reached through the scene API; the advert in front, if any,
  // through the world's ad system.
  overlay_.items.clear();
  if (auto* ads = world.system<AdSystem>()) {
    int w = 0, h = 0;
    window_.drawable_size(w, h);
    overlay_ = ads->overlay(w, h);
  }
  draw_scene();
}

void Renderer::draw_scene() {
  int w = 0, h = 0;
  window_.drawable_size(w, h);
  ui_->font().trim();
  // The first frame shows the sky and the UI's texts and colours at once; the
  // models (reading them, their uploads, the mesh shader's first build, model
  // pictures) follow a frame later, so the window has a picture sooner.
  gather_frame(library_, w, h, frame_, frames_drawn_ > 0);
  draw(frame_, w, h);
  ++frames_drawn_;
}

bool Renderer::draw_picture(const std::string& sprite, int w, int h) {
  if (!world_programs()) return false;
  ++pictures_drawn_;
  const ModelAsset* a = library_.get(sprite);
  if (!a || a->bounds_radius <= 0) return false;
  // A three-quarter view from the front and a little above, the model filling the frame.
  const float fov = 30;
  float aspect = float(w) / float(h);
  float half_v = fov * 0.5f * kDegToRad;
  float half_h = std::atan(std::tan(half_v) * aspect);
  float dist = a->bounds_radius / std::sin(std::min(half_v, half_h)) * 1.02f;
  Vec3 toward = Vec3{-0.3f, 0.3f, 1.0f}.normalized();
  Vec3 eye = a->bounds_centre + toward * dist;
  Mat4 view_proj =
      Mat4::perspective(fov, aspect, dist * 0.05f, dist * 3) * Mat4::view(eye, look_rotation(-toward));
  LightView light;
  light.direction = Vec3{0.5f, -0.7f, -0.55f}.normalized();
  light.ambient = {0.55f, 0.55f, 0.6f, 1};
  set_scene_uniforms(*mesh_program_, view_proj, eye, light, {0.85f, 0.9f, 1, 1}, false);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  std::vector<Mat4> mats = node_matrices(a->model, rest_pose(a->model));
  InstanceData inst;
  for (size_t i = 0; i < mats.size(); ++i) {
    std::copy(mats[i].m, mats[i].m + 16, inst.model);
    inst.color[0] = inst.color[1] = inst.color[2] = inst.color[3] = 1;
    gpu_mesh(a->first_slot + int(i)).draw(&inst, 1);
    ++stats_.draw_calls;
  }
  return true;
}

bool Renderer::has_world(const FrameDraws& frame) {
  auto any = [](const std::vector<std::vector<InstanceData>>& batches) {
    for (const auto& list : batches)
      if (!list.empty()) return true;
    return false;
  };
  return any(frame.opaque) || any(frame.distant) || !frame.ribbons.empty() || !frame.transparent.empty();
}

bool Renderer::has_distant(const FrameDraws& frame) {
  for (const auto& list : frame.distant)
    if (!list.empty()) return true;
  return false;
}

// One instanced call per batch slot that has instances this frame, in `order`
// (slots by their nearest instance) when given, else by slot.
void Renderer::draw_batches(const std::vector<std::vector<InstanceData>>& batches,
                            const std::vector<int>* order, bool finishes) {
  const size_t n = order ? order->size() : batches.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t slot = order ? size_t((*order)[i]) : i;
    const auto& list = batches[slot];
    if (list.empty()) continue;
    GpuMesh& mesh = gpu_mesh(int(slot));
    if (slot_double_sided_[slot])
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    const bool plain =
        std::all_of(list.begin(), list.end(), [](const InstanceData& d) { return d.finish[0] < 0.5f; });
    if (finishes && !plain) {
      draw_finishes(mesh, list);
      continue;
    }
    if (finishes && variant_in_use_ != 0 && !use_mesh_variant(0)) continue;
    stats_.triangles += mesh.draw(list.data(), list.size());
    ++stats_.draw_calls;
  }
}

// A batch with finishes: one call for each finish it holds, each in its own
// variant of the mesh shader (nearest first within each).
void Renderer::draw_finishes(GpuMesh& mesh, const std::vector<InstanceData>& list) {
  for (int finish = 0; finish < 3; ++finish) {
    scratch_.clear();
    for (const InstanceData& d : list)
      if (finish_code(d) == finish) scratch_.push_back(d);
    if (scratch_.empty() || !use_mesh_variant(finish)) continue;
    stats_.triangles += mesh.draw(scratch_.data(), scratch_.size());
    ++stats_.draw_calls;
  }
}

GlProgram* Renderer::mesh_variant(int finish) {
  if (finish == 0) return &world_mesh_program();
  const int v = veiled() ? 1 : 0, bold = finish == 2 ? 1 : 0;
  auto& p = danger_mesh_[v][bold];
  if (!p && !danger_unavailable_[v][bold]) {
    std::string pre = std::string(shaders::kPrelude) + (v ? "#define VEIL\n" : "") + "#define DANGER\n" +
                      (bold ? "#define BOLD\n" : "");
    p = std::make_unique<GlProgram>();
    std::string error;
    const std::string name = std::string("mesh danger") + (bold ? " bold" : "") + (v ? " veiled" : "");
    if (!p->build(name.c_str(), (pre + shaders::kMeshVertex).c_str(), (pre + shaders::kMeshFragment).c_str(),
                  error)) {
      std::fprintf(stderr, "render: cannot draw the danger look: %s\n", error.c_str());
      p.reset();
      danger_unavailable_[v][bold] = true;
    }
  }
  return p.get();
}

bool Renderer::use_mesh_variant(int finish) {
  GlProgram* p = mesh_variant(finish);
  if (!p) return false;
  const SceneUniforms& u = scene_;
  set_scene_uniforms(*p, u.view_proj, u.eye, u.light, u.sky, u.fog, veil_);
  variant_in_use_ = finish;
  return true;
}

void Renderer::use_scene(const Mat4& view_proj, Vec3 eye, const LightView& light, Color sky, bool fog) {
  scene_ = {view_proj, eye, light, sky, fog};
  set_scene_uniforms(world_mesh_program(), view_proj, eye, light, sky, fog, veil_);
  variant_in_use_ = 0;
}

void Renderer::draw_distant(const FrameDraws& frame) {
  const CameraView& cv = frame.camera;
  GlProgram& p = veiled() ? *veiled_distant_ : *distant_program_;
  LightView light = frame.light;
  light.fog_start = cv.distant_fog_start;
  light.fog_end = cv.distant_fog_end;
  set_scene_uniforms(p, cv.distant_view_proj, cv.position, light, cv.sky, true, veil_);
  // The far half of the depth range: behind every world pixel, and rejected
  // before shading wherever the world already covers the screen.
  glDepthRange(0.5, 1.0);
  draw_batches(frame.distant, nullptr, false);
  glDepthRange(0.0, 0.5);
}

void Renderer::draw(FrameDraws& frame, int width, int height) {
  stats_ = {};
  // The UI first gathers (which may draw new model pictures off screen), so the
  // main pass below runs without state changes in between.
  gather_ui_quads(width, height);
  // A full-screen advert hides the world and the game's UI: neither is drawn.
  const bool covered = overlay_.covers;
  Color sky = covered              ? overlay_.backdrop
              : frame.camera.found ? frame.camera.sky
                                   : Color{0.09f, 0.09f, 0.13f, 1};
  take_veil(width, height, frame.camera.found && !covered);
  sky = {sky.r * veil_[3] + veil_[0], sky.g * veil_[3] + veil_[1], sky.b * veil_[3] + veil_[2], 1};
  const bool world = frame.camera.found && !covered && has_world(frame) && world_programs();
  stats_.mesh_instances = frame.mesh_instances;
  stats_.culled = frame.culled;
  if (world && desc_.keep_still_world) {
    draw_or_keep_world(frame, sky, width, height);
  } else {
    clear_target(width, height, sky);
    if (world) draw_world(frame, has_distant(frame));
    draw_ui(width, height);
  }
  glDisable(GL_BLEND);
  resolve_frame(width, height);
  if (keep_last_frame_) read_back(last_pixels_, last_w_, last_h_);
}

void Renderer::gather_ui_quads(int width, int height) {
  PictureLookup lookup = [this](const std::string& sprite, int w, int h, float uv[4]) {
    if (frames_drawn_ == 0) return false;  // see draw_scene
    return pictures_->lookup(
        sprite, w, h, uv, [this](const std::string& s, int pw, int ph) { return draw_picture(s, pw, ph); });
  };
  if (overlay_.covers) {
    ui_quads_.clear();
  } else {
    layout_ui(width, height, ui_elements_);
    gather_ui(ui_elements_, ui_->font(), lookup, ui_quads_);
  }
  gather_ad_overlay(overlay_, ui_->font(), lookup, overlay_quads_);
  pictures_->release_depth();  // this frame's new pictures are drawn
  add_overlay(width, height);
}

// A flat colour over the whole screen as the UI's first quad (the death
// screen's dimming) is laid over the world in its own shaders instead: the same
// picture without blending every pixel of the screen once more.
void Renderer::take_veil(int width, int height, bool world_drawn) {
  std::copy(kNoVeil, kNoVeil + 4, veil_);
  if (!world_drawn || ui_quads_.empty()) return;
  const UiQuad& q = ui_quads_.front();
  const bool flat = int(q.params[0] + 0.5f) == int(UiShape::Solid);
  const bool whole = q.rect[0] <= 0 && q.rect[1] <= 0 && q.rect[0] + q.rect[2] >= float(width) &&
                     q.rect[1] + q.rect[3] >= float(height);
  if (!flat || !whole) return;
  if (!veiled_mesh_ && !veil_unavailable_) {
    // Built at the first veil, not at start-up; without them the quad is drawn as it is.
    std::string error;
    if (!build_world_programs(true, error)) {
      std::fprintf(stderr, "renderer: %s\n", error.c_str());
      veiled_mesh_.reset();
      veil_unavailable_ = true;
    }
  }
  if (veil_unavailable_) return;
  const float a = std::clamp(q.color[3], 0.0f, 1.0f);
  veil_[0] = q.color[0] * a;
  veil_[1] = q.color[1] * a;
  veil_[2] = q.color[2] * a;
  veil_[3] = 1 - a;
  ui_quads_.erase(ui_quads_.begin());
  ++veiled_quads_;
}

// A world that stands still, wholly or for the most part, is laid back from
// its kept picture (see KeptWorld); the UI follows. A still world under a UI
// that is what it was the frame before is the frame before: shown as it was.
void Renderer::draw_or_keep_world(const FrameDraws& frame, Color sky, int width, int height) {
  const unsigned target = frame_target(width, height);
  stats_.msaa_samples = msaa_fbo_ && msaa_ > 1 ? msaa_ : 0;
  const bool ui_same = ui_as_before();
  // The part drawn over a kept picture keeps the depth range of the whole.
  const bool distant = has_distant(frame);
  if (target != sampled_target_) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    target_multisampled_ = samples > 0;
    sampled_target_ = target;
  }
  const KeptWorld::Step step = kept_.next(frame, sky, veil_, width, height, !target_multisampled_);
  if (!ui_same) kept_.forget_frame();
  switch (step) {
    case KeptWorld::Step::ShowWhole:
      stats_.world_kept = true;
      if (kept_.frame_ready()) {
        kept_.show_frame(target, width, height);
        stats_.ui_quads = int(ui_quads_.size() + overlay_quads_.size()) + veiled_quads_;
        veiled_quads_ = 0;
        ++stats_.draw_calls;
        stats_.frame_kept = true;
        return;
      }
      kept_.show_whole(target, width, height);
      ++stats_.draw_calls;
      draw_ui(width, height);
      if (ui_same) kept_.store_frame(target, width, height);
      return;
    case KeptWorld::Step::KeepWhole:
      clear_target(width, height, sky);
      draw_world(frame, distant);
      kept_.store_whole(target, width, height);
      draw_ui(width, height);
      return;
    case KeptWorld::Step::KeepLayer:
      if (!kept_.begin_layer(target, sky, width, height)) break;
      draw_world(kept_.layer(), distant);
      [[fallthrough]];
    case KeptWorld::Step::ShowLayer:
    case KeptWorld::Step::LayerToWhole:
      kept_.over_layer(width, height);
      draw_world(kept_.extras(), distant);
      if (step == KeptWorld::Step::LayerToWhole) kept_.keep_whole(width, height);
      if (!kept_.finish(target, width, height)) break;
      stats_.draw_calls += 2;
      stats_.world_layered = true;
      draw_ui(width, height);
      return;
    case KeptWorld::Step::Draw:
      break;
  }
  clear_target(width, height, sky);
  draw_world(frame, distant);
  draw_ui(width, height);
}

// Whether this frame's UI draws what the last frame's did: the same quads and
// advert, out of the same glyphs, with no new model picture drawn. Remembers it.
bool Renderer::ui_as_before() {
  static_assert(sizeof(UiQuad) == 32 * sizeof(float) + sizeof(GameObject*), "compared byte for byte");
  auto same = [](const std::vector<UiQuad>& a, const std::vector<UiQuad>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UiQuad)) == 0);
  };
  // The UI renderer's first two frames draw differently (see UiRenderer::draw).
  const bool as_before = frames_drawn_ > 2 && pictures_drawn_ == last_pictures_drawn_ &&
                         ui_->font().generation() == last_font_generation_ &&
                         same(ui_quads_, last_ui_quads_) && same(overlay_quads_, last_overlay_quads_);
  if (!as_before) {
    last_ui_quads_ = ui_quads_;
    last_overlay_quads_ = overlay_quads_;
  }
  last_pictures_drawn_ = pictures_drawn_;
  last_font_generation_ = ui_->font().generation();
  return as_before;
}

void Renderer::clear_target(int width, int height, Color clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, frame_target(width, height));
  stats_.msaa_samples = msaa_fbo_ && msaa_ > 1 ? msaa_ : 0;
  glViewport(0, 0, width, height);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::draw_world(const FrameDraws& frame, bool distant) {
  const CameraView& cv = frame.camera;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the left-handed world mirrors winding on screen
  // With a distant layer the world keeps the near half of the depth range.
  if (distant) glDepthRange(0.0, 0.5);
  use_scene(cv.view_proj, cv.position, frame.light, cv.sky, frame.light.fog);
  draw_batches(frame.opaque, &frame.opaque_order, true);
  if (has_distant(frame)) draw_distant(frame);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!frame.ribbons.empty()) draw_ribbons(frame);
  if (!frame.transparent.empty()) draw_transparent(frame);
  glDepthMask(GL_TRUE);
  glDepthRange(0.0, 1.0);
}

void Renderer::draw_ribbons(const FrameDraws& frame) {
  const CameraView& cv = frame.camera;
  GlProgram& rp = veiled() ? *veiled_ribbon_ : *ribbon_program_;
  rp.use();
  glUniformMatrix4fv(rp.uniform("u_view_proj"), 1, GL_FALSE, cv.view_proj.m);
  glUniform3f(rp.uniform("u_camera_pos"), cv.position.x, cv.position.y, cv.position.z);
  glUniform3f(rp.uniform("u_sky"), cv.sky.r, cv.sky.g, cv.sky.b);
  glUniform4f(rp.uniform("u_veil"), veil_[0], veil_[1], veil_[2], veil_[3]);
  if (frame.light.fog)
    glUniform2f(rp.uniform("u_fog"), frame.light.fog_start, frame.light.fog_end);
  else
    glUniform2f(rp.uniform("u_fog"), 0, 0);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(ribbon_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo_);
  // New storage with the data in one call (see GpuMesh::draw).
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.ribbons.size() * sizeof(RibbonVertex)), frame.ribbons.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(frame.ribbons.size()));
  glBindVertexArray(0);
  stats_.triangles += long(frame.ribbons.size() / 3);
  ++stats_.draw_calls;
}

// Far to near; consecutive draws of one mesh and finish go in one call.
void Renderer::draw_transparent(const FrameDraws& frame) {
  const CameraView& cv = frame.camera;
  use_scene(cv.view_proj, cv.position, frame.light, cv.sky, frame.light.fog);
  glEnable(GL_CULL_FACE);
  size_t i = 0;
  while (i < frame.transparent.size()) {
    size_t j = i;
    const int slot = frame.transparent[i].slot, finish = finish_code(frame.transparent[i].instance);
    scratch_.clear();
    while (j < frame.transparent.size() && frame.transparent[j].slot == slot &&
           finish_code(frame.transparent[j].instance) == finish)
      scratch_.push_back(frame.transparent[j++].instance);
    i = j;
    if (finish != variant_in_use_ && !use_mesh_variant(finish)) continue;
    GpuMesh& mesh = gpu_mesh(slot);
    if (slot_double_sided_[size_t(slot)])
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    stats_.triangles += mesh.draw(scratch_.data(), scratch_.size());
    ++stats_.draw_calls;
  }
}

// The advert over the game's UI; the frame read-out (F3) over both.
void Renderer::draw_ui(int width, int height) {
  const bool covered = overlay_.covers;
  stats_.ui_quads = int(ui_quads_.size() + overlay_quads_.size()) + veiled_quads_;
  veiled_quads_ = 0;
  if (covered)
    stats_.draw_calls += ui_->draw(overlay_quads_, width, height, pictures_->texture(), pictures_->v_scale());
  if (!ui_quads_.empty() || !covered)
    stats_.draw_calls += ui_->draw(ui_quads_, width, height, pictures_->texture(), pictures_->v_scale());
  if (!covered && !overlay_quads_.empty())
    stats_.draw_calls += ui_->draw(overlay_quads_, width, height, pictures_->texture(), pictures_->v_scale());
}

void Renderer::add_overlay(int width, int height) {
  if (overlay_text_.empty() || width <= 0 || height <= 0) return;
  const int px = std::max(12, height / 48);
  const float pad = float(px) * 0.4f, margin = float(px) * 0.5f;
  TextBlock block = layout_text(ui_->font(), overlay_text_, px, 0, 0, float(width), float(px) * 1.5f,
                                HorizontalAlign::Left, false);
  if (block.quads.empty()) return;
  const float box_w = block.width + 2 * pad, box_h = block.height + 2 * pad;
  const float x0 = margin, y0 = float(height) - margin - box_h;
  // The block was laid out at the origin; move it into its box.
  const float dx = x0 + pad, dy = y0 + pad + (block.height - float(px) * 1.5f) * 0.5f;
  const Color back{0.03f, 0.03f, 0.06f, 0.72f}, ink{0.75f, 1.0f, 0.55f, 1.0f};
  ui_quads_.push_back(ui_quad(x0, y0, box_w, box_h, back, UiShape::Rounded, pad, 1));
  for (const GlyphQuad& g : block.quads)
    ui_quads_.push_back(ui_quad(g.x + dx, g.y + dy, g.w, g.h, ink, UiShape::Glyph, 0, 1, &g.u0));
}

unsigned Renderer::frame_target(int width, int height) {
  if (msaa_ <= 1 || width <= 0 || height <= 0) return 0;
  if (msaa_fbo_ && msaa_w_ == width && msaa_h_ == height) return msaa_fbo_;
  if (!msaa_fbo_) {
    glGenFramebuffers(1, &msaa_fbo_);
    glGenRenderbuffers(1, &msaa_color_);
    glGenRenderbuffers(1, &msaa_depth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Not to be had at this size: draw without from now on.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    msaa_ = 0;
    return 0;
  }
  msaa_w_ = width;
  msaa_h_ = height;
  return msaa_fbo_;
}

void Renderer::resolve_frame(int width, int height) {
  if (!msaa_fbo_ || msaa_ <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::read_back(std::vector<uint8_t>& rgba, int& w, int& h) {
  window_.drawable_size(w, h);
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's rows run bottom up; images top down. The window has no meaningful alpha.
  rgba.resize(raw.size());
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = &raw[size_t(h - 1 - y) * row];
    uint8_t* dst = &rgba[size_t(y) * row];
    for (size_t x = 0; x < row; x += 4) {
      dst[x] = src[x];
      dst[x + 1] = src[x + 1];
      dst[x + 2] = src[x + 2];
      dst[x + 3] = 255;
    }
  }
}

bool Renderer::save_screenshot(const std::string& path, std::string& error) {
  if (keep_last_frame_ && !last_pixels_.empty())
    return write_screenshot(path, last_w_, last_h_, last_pixels_, error);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  read_back(rgba, w, h);
  return write_screenshot(path, w, h, rgba, error);
}

}  // namespace engine
