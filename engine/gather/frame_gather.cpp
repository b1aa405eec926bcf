#include "engine/gather/frame_gather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/world.h"
#include "engine/gather/distant_cull.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

void FrameDraws::clear() {
  camera = {};
  light = {};
  for (auto& v : opaque) v.clear();
  opaque_order.clear();
  for (auto& v : distant) v.clear();
  transparent.clear();
  ribbons.clear();
  canvases.clear();
  mesh_instances = 0;
  culled = 0;
}

namespace {

// The finish code of a surface (InstanceData::finish[0]).
float danger_finish(SurfaceMaterial m) {
  if (m != SurfaceMaterial::Danger) return 0;
  return drawing::bold_danger() ? 2.0f : 1.0f;
}

// Below this radius on screen (pixels) a voxel model uses its half-resolution meshes.
constexpr float kFarModelPixels = 15;

// An instance on its way into its batch: batches are filled nearest first.
struct SortedDraw {
  float depth;
  int slot;
  InstanceData instance;
};

// Fills the batches from `draws` nearest first (a software rasteriser then
// rejects hidden pixels before shading them) and lists the slots in the order
// of their nearest instance.
void fill_batches(std::vector<SortedDraw>& draws, std::vector<std::vector<InstanceData>>& batches,
                  std::vector<int>* order) {
  std::stable_sort(draws.begin(), draws.end(),
                   [](const SortedDraw& x, const SortedDraw& y) { return x.depth < y.depth; });
  for (const SortedDraw& d : draws) {
    auto& batch = batches[size_t(d.slot)];
    if (order && batch.empty()) order->push_back(d.slot);
    batch.push_back(d.instance);
  }
}

struct PendingMesh {
  const ModelAsset* asset;
  Mat4 world;
  Color color;
  const Animator* animator;
  bool shadow;
  float shadow_reach = 8;
  float finish = 0;  // 1: the danger look, 2: its bold form
};

struct Walk {
  ModelLibrary& library;
  FrameDraws& out;
  const DrawnMotion& drawn;  // where the steps' moving objects are drawn in this frame
  const Camera* camera = nullptr;
  const Light* light = nullptr;
  std::vector<PendingMesh> meshes;
  std::vector<PendingMesh> distant;
  std::vector<const LineRenderer*> lines;
  std::vector<const TrailRenderer*> trails;
  std::vector<const ParticleSystem*> particles;
  bool world_drawn = true;  // false: the camera, the light and the canvases only

  void visit(GameObject& o, const Mat4& parent) {
    if (!o.active_self() || o.destroyed()) return;
    const Transform& t = o.transform();
    DrawnPose pose;
    if (!drawn.drawn_local(t, &pose)) pose = {t.local_position(), t.local_rotation()};
    Mat4 world = parent * Mat4::trs(pose.position, pose.rotation, t.local_scale());
    for (const auto& c : o.components()) {
      Component* comp = c.get();
      if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
        // A canvas tree is UI: drawn by the UI pass, not as world geometry.
        if (canvas->enabled()) out.canvases.push_back({&o, canvas->sort_order});
        return;
      }
    }
    for (const auto& c : o.components()) {
      Component* comp = c.get();
      if (!comp->enabled()) continue;
      if (!world_drawn && !dynamic_cast<Camera*>(comp) && !dynamic_cast<Light*>(comp)) continue;
      if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
        if (!r->visible()) continue;
        if (const ModelAsset* a = library.get(r->mesh())) {
          if (r->distant)
            distant.push_back({a, world, r->get_color(), nullptr, false});
          else
            meshes.push_back({a, world, r->get_color(), o.get_component<Animator>(), r->cast_shadow,
                              r->shadow_reach, danger_finish(r->material)});
        }
      } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
        if (!camera) camera = cam;
      } else if (auto* l = dynamic_cast<Light*>(comp)) {
        if (!light) light = l;
      } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
        if (line->visible && line->points.size() >= 2) lines.push_back(line);
      } else if (auto* trail = dynamic_cast<TrailRenderer*>(comp)) {
        trails.push_back(trail);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
        if (!ps->particles().empty()) particles.push_back(ps);
      }
    }
    const int n = t.child_count();
    for (int i = 0; i < n; ++i) visit(t.child(i)->game_object(), world);
  }
};

struct Frustum {
  float planes[6][4];
  explicit Frustum(const Mat4& m) {
    // Planes from the rows of the projection (Gribb and Hartmann).
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float sign = s == 0 ? 1.0f : -1.0f;
        float* p = planes[i * 2 + s];
        for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
        float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (l > 0)
          for (int c = 0; c < 4; ++c) p[c] /= l;
      }
  }
  bool sphere_visible(Vec3 c, float r) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
};

float max_axis_scale(const Mat4& m) {
  float sx = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
  float sy = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
  float sz = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
  return std::sqrt(std::max({sx, sy, sz}));
}

// A warm ring on the ground around `c`, from `inner` to `outer` units.
void add_warning_ring(std::vector<RibbonVertex>& out, Vec3 c, float inner, float outer, float alpha) {
  const int n = 24;
  const float col[3] = {1.0f, 0.42f, 0.08f};
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / n, a1 = 2 * kPi * float(i + 1) / n;
    Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    RibbonVertex i0{c + d0 * inner, {col[0], col[1], col[2], alpha}, 0};
    RibbonVertex i1{c + d1 * inner, {col[0], col[1], col[2], alpha}, 0};
    RibbonVertex o0{c + d0 * outer, {col[0], col[1], col[2], alpha}, 0};
    RibbonVertex o1{c + d1 * outer, {col[0], col[1], col[2], alpha}, 0};
    out.insert(out.end(), {i0, o0, o1, i0, o1, i1});
  }
}

// A soft round shadow on whatever collider lies below `centre`: a fan whose
// centre is dark and whose rim fades out, fainter the higher the caster floats.
// With `warn` (a caster that kills) a warm ring marks the spot too, growing and
// brightening as the caster comes down, and staying round it once it stands there.
void add_blob_shadow(std::vector<RibbonVertex>& out, Vec3 centre, float radius, float alpha, float max_height,
                     bool warn = false) {
  RaycastHit hit;
  max_height = std::max(max_height, 1e-3f);
  if (!physics::raycast(centre, {0, -1, 0}, max_height + radius, &hit) || hit.normal.y < 0.5f) return;
  float height = std::max(0.0f, centre.y - hit.point.y - radius * 0.5f);
  float k = 1 - std::min(height / max_height, 1.0f);
  if (k <= 0) return;
  Vec3 c = hit.point + hit.normal * 0.015f;
  float r = radius * (1.1f + 0.4f * (1 - k));
  const int n = 16;
  RibbonVertex mid{c, {0.05f, 0.04f, 0.12f, alpha * k}, 0};
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * float(i) / n, a1 = 2 * kPi * float(i + 1) / n;
    RibbonVertex v0{c + Vec3{std::cos(a0) * r, 0, std::sin(a0) * r}, {0.05f, 0.04f, 0.12f, 0}, 0};
    RibbonVertex v1{c + Vec3{std::cos(a1) * r, 0, std::sin(a1) * r}, {0.05f, 0.04f, 0.12f, 0}, 0};
    out.push_back(mid);
    out.push_back(v0);
    out.push_back(v1);
  }
  if (warn) {
    const float ring = radius * (0.9f + 1.1f * k);
    add_warning_ring(out, c + hit.normal * 0.005f, ring, ring + std::max(0.15f, radius * 0.3f),
                     0.3f + 0.6f * k);
  }
}

void fill_instance(InstanceData& d, const Mat4& m, Color c, float finish = 0) {
  d.finish[0] = finish;
  std::memcpy(d.model, m.m, sizeof d.model);
  d.color[0] = c.r;
  d.color[1] = c.g;
  d.color[2] = c.b;
  d.color[3] = c.a;
}

// A camera-facing strip through `pts`; widths and colours per point.
void add_ribbon(std::vector<RibbonVertex>& out, const std::vector<Vec3>& pts,
                const std::vector<float>& widths, const std::vector<Color>& colors, Vec3 eye) {
  const size_t n = pts.size();
  if (n < 2) return;
  std::vector<Vec3> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    Vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < n ? i + 1 : n - 1];
    Vec3 tangent = (b - a).normalized();
    Vec3 side = cross(tangent, eye - pts[i]).normalized();
    if (side.length_squared() < 0.5f) side = cross(tangent, Vec3::up()).normalized();
    side *= widths[i] * 0.5f;
    left[i] = pts[i] - side;
    right[i] = pts[i] + side;
  }
  auto vert = [&](Vec3 p, size_t i, float across) {
    RibbonVertex v{p, {colors[i].r, colors[i].g, colors[i].b, colors[i].a}, across};
    out.push_back(v);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    vert(left[i], i, -1);
    vert(right[i], i, 1);
    vert(right[i + 1], i + 1, 1);
    vert(left[i], i, -1);
    vert(right[i + 1], i + 1, 1);
    vert(left[i + 1], i + 1, -1);
  }
}

// The distant layer: its own far plane, culled against its own frustum and fog,
// every node at full resolution (from out there no model is big on screen), near
// to far so that hidden faces are rejected before they are shaded. Its cubes
// hidden behind the world's boxes (the floor) or nearer cubes of the layer are
// left out (see CoverageGrid); the world's batches are gathered by then.
void gather_distant(ModelLibrary& library, const Camera& cam, float fov, float aspect, int width, int height,
                    const std::vector<PendingMesh>& meshes, CoverageGrid& grid, FrameDraws& out) {
  CameraView& cv = out.camera;
  const float near_clip = std::max(cam.near_clip, 1e-3f);
  const float far_clip = std::max(cam.distant_clip, near_clip + 1e-2f);
  cv.distant_view_proj = Mat4::perspective(fov, aspect, near_clip, far_clip) * cv.view;
  cv.distant_fog_start = cam.distant_fog_start;
  cv.distant_fog_end = std::min(cam.distant_fog_end, far_clip);
  if (meshes.empty()) return;
  if (out.distant.size() < size_t(library.slot_count())) out.distant.resize(size_t(library.slot_count()));
  const Frustum frustum(cv.distant_view_proj);
  const float cull = cv.distant_fog_end > cv.distant_fog_start ? cv.distant_fog_end : far_clip;
  std::vector<SortedDraw> draws;
  for (const PendingMesh& pm : meshes) {
    const ModelAsset& a = *pm.asset;
    const float radius = a.bounds_radius * max_axis_scale(pm.world);
    const Vec3 centre = pm.world.transform_point(a.bounds_centre);
    if (!frustum.sphere_visible(centre, radius) || distance(centre, cv.position) - radius > cull) {
      ++out.culled;
      continue;
    }
    const float depth = distance(centre, cv.position) - radius;
    auto emit = [&](int node, const Mat4& m) {
      if (a.slot_mesh(node).indices.empty()) return;
      ++out.mesh_instances;
      SortedDraw& d = draws.emplace_back(SortedDraw{depth, a.first_slot + node, {}});
      fill_instance(d.instance, m, pm.color);
    };
    if (a.builtin) {
      emit(0, pm.world);
      continue;
    }
    const std::vector<Mat4> nodes = node_matrices(a.model, rest_pose(a.model));
    for (size_t i = 0; i < nodes.size(); ++i) emit(int(i), pm.world * nodes[i]);
  }
  std::stable_sort(draws.begin(), draws.end(),
                   [](const SortedDraw& x, const SortedDraw& y) { return x.depth < y.depth; });
  const ModelAsset* box = library.get("cube");
  if (box && !draws.empty()) {
    grid.reset(width, height);
    if (size_t(box->first_slot) < out.opaque.size())
      for (const InstanceData& d : out.opaque[size_t(box->first_slot)]) {
        Mat4 m;
        std::copy(d.model, d.model + 16, m.m);
        grid.add_world_box(cv.view_proj, m);
      }
    size_t kept = 0;
    for (SortedDraw& d : draws) {
      if (d.slot == box->first_slot) {
        Mat4 m;
        std::copy(d.instance.model, d.instance.model + 16, m.m);
        if (!grid.keep_distant_box(cv.distant_view_proj, m)) {
          --out.mesh_instances;
          ++out.culled;
          continue;
        }
      }
      draws[kept++] = d;
    }
    draws.resize(kept);
  }
  fill_batches(draws, out.distant, nullptr);
}

void gather_light(const Light& l, LightView& out) {
  out.direction = l.transform().forward().normalized();
  out.color = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
  out.ambient = l.ambient;
  out.fog = l.fog;
  out.fog_start = l.fog_start;
  out.fog_end = l.fog_end;
}

void gather_camera(const Camera& cam, const DrawnMotion& drawn, float fov, float aspect, CameraView& cv) {
  cv.found = true;
  const DrawnPose eye = drawn.drawn_world(cam.transform());
  cv.position = eye.position;
  cv.rotation = eye.rotation;
  cv.sky = cam.background;
  cv.view = Mat4::view(cv.position, cv.rotation);
  cv.projection = Mat4::perspective(fov, aspect, std::max(cam.near_clip, 1e-3f),
                                    std::max(cam.far_clip, cam.near_clip + 1e-2f));
  cv.view_proj = cv.projection * cv.view;
}

// The world's meshes: culled against the view and the fog, each node of a voxel
// model posed by its animator, solid ones into their batches and see-through
// ones into the list drawn far to near.
struct MeshGather {
  ModelLibrary& library;
  FrameDraws& out;
  const Frustum& frustum;
  std::vector<SortedDraw>& opaque;
  float pixels_per_unit = 1;
  float fog_cull = 1e30f;
  std::vector<NodePose> pose;
  std::vector<Mat4> node_world;

  void add(const PendingMesh& pm) {
    const ModelAsset& a = *pm.asset;
    const CameraView& cv = out.camera;
    float radius = a.bounds_radius * max_axis_scale(pm.world) * (pm.animator ? 1.5f : 1.0f);
    Vec3 centre = pm.world.transform_point(a.bounds_centre);
    const bool fogged = distance(centre, cv.position) - radius > fog_cull;
    // The shadow is cast before the view test: a body high above the view
    // still marks the ground it will land on.
    if (pm.shadow && !fogged) add_shadow(pm, centre);
    if (fogged || !frustum.sphere_visible(centre, radius)) {
      ++out.culled;
      return;
    }
    float depth = (centre - cv.position).length_squared();
    // Models smaller on screen than a few dozen pixels draw at half resolution:
    // the same look from there at a fraction of the triangles.
    float on_screen = radius / std::max(std::sqrt(depth), 1e-3f) * pixels_per_unit;
    const int lod = !a.far_meshes.empty() && on_screen < kFarModelPixels ? int(a.node_meshes.size()) : 0;
    if (a.builtin) {
      emit(pm, lod, depth, 0, pm.world);
      return;
    }
    pose = rest_pose(a.model);
    if (pm.animator)
      for (size_t i = 0; i < pose.size(); ++i)
        pm.animator->node_pose(a.model.nodes[i].name, &pose[i].position, &pose[i].rotation, &pose[i].scale);
    node_world = node_matrices(a.model, pose);
    for (size_t i = 0; i < node_world.size(); ++i) emit(pm, lod, depth, int(i), pm.world * node_world[i]);
  }

  void add_shadow(const PendingMesh& pm, Vec3 centre) {
    // Footprint: the larger of the model's width and depth at this scale.
    float sx = std::sqrt(pm.world.m[0] * pm.world.m[0] + pm.world.m[2] * pm.world.m[2]);
    float sz = std::sqrt(pm.world.m[8] * pm.world.m[8] + pm.world.m[10] * pm.world.m[10]);
    add_blob_shadow(out.ribbons, centre, pm.asset->bounds_radius * std::max(sx, sz) * 0.8f,
                    0.38f * pm.color.a, pm.shadow_reach, pm.finish > 0.5f);
  }

  void emit(const PendingMesh& pm, int lod, float depth, int node, const Mat4& m) {
    const ModelAsset& a = *pm.asset;
    if (a.slot_mesh(lod + node).indices.empty()) return;
    int slot = a.first_slot + lod + node;
    ++out.mesh_instances;
    if (pm.color.a < 0.999f) {
      TransparentDraw td{slot, depth, {}};
      fill_instance(td.instance, m, pm.color, pm.finish);
      out.transparent.push_back(td);
    } else {
      SortedDraw& d = opaque.emplace_back(SortedDraw{depth, slot, {}});
      fill_instance(d.instance, m, pm.color, pm.finish);
    }
  }
};

// Particles: small tumbling cubes, fading from colour to end colour.
void gather_particles(ModelLibrary& library, const std::vector<const ParticleSystem*>& systems,
                      const Frustum& frustum, FrameDraws& out, std::vector<SortedDraw>& opaque) {
  const ModelAsset* cube = library.get("cube");
  const Vec3 eye = out.camera.position;
  for (const ParticleSystem* ps : systems) {
    float life = std::max(ps->lifetime, 1e-4f);
    int index = 0;
    for (const auto& p : ps->particles()) {
      float t = std::clamp(p.age / life, 0.0f, 1.0f);
      Color c = lerp(ps->color, ps->end_color, t);
      Vec3 axis{std::sin(float(index) * 1.7f), 1.0f, std::cos(float(index) * 2.3f)};
      Quat q = Quat::angle_axis(p.age * 240.0f + float(index) * 37.0f, axis);
      float s = ps->size * (1.0f - 0.35f * t);
      Mat4 m = Mat4::trs(p.position, q, {s, s, s});
      ++index;
      if (!frustum.sphere_visible(p.position, s)) continue;
      ++out.mesh_instances;
      const float depth = (p.position - eye).length_squared();
      if (c.a < 0.999f) {
        TransparentDraw td{cube->first_slot, depth, {}};
        fill_instance(td.instance, m, c);
        out.transparent.push_back(td);
      } else {
        SortedDraw& d = opaque.emplace_back(SortedDraw{depth, cube->first_slot, {}});
        fill_instance(d.instance, m, c);
      }
    }
  }
}

void gather_lines(const std::vector<const LineRenderer*>& lines, Vec3 eye, std::vector<RibbonVertex>& out) {
  std::vector<float> widths;
  std::vector<Color> colors;
  for (const LineRenderer* line : lines) {
    const std::vector<Vec3>& pts = line->points;
    widths.assign(pts.size(), line->width);
    if (line->end_width >= 0 && pts.size() > 1)
      for (size_t i = 0; i < pts.size(); ++i)
        widths[i] = std::lerp(line->width, line->end_width, float(i) / float(pts.size() - 1));
    colors.assign(pts.size(), line->color);
    add_ribbon(out, pts, widths, colors, eye);
  }
}

void gather_trails(const std::vector<const TrailRenderer*>& trails, const DrawnMotion& drawn, Vec3 eye,
                   std::vector<RibbonVertex>& out) {
  std::vector<Vec3> pts;
  std::vector<float> widths;
  std::vector<Color> colors;
  for (const TrailRenderer* trail : trails) {
    pts.clear();
    widths.clear();
    colors.clear();
    float life = std::max(trail->time, 1e-4f);
    for (const auto& p : trail->points()) {
      float k = 1.0f - std::clamp(trail->age_of(p) / life, 0.0f, 1.0f);
      pts.push_back(p.position);
      widths.push_back(trail->width * (0.15f + 0.85f * k));
      Color c = trail->color;
      c.a *= k;
      colors.push_back(c);
    }
    // The head follows the object between points.
    Vec3 head = drawn.drawn_world(trail->transform()).position;
    if (trail->emitting && (pts.empty() || distance(pts.back(), head) > 1e-4f)) {
      pts.push_back(head);
      widths.push_back(trail->width);
      colors.push_back(trail->color);
    }
    add_ribbon(out, pts, widths, colors, eye);
  }
}

}  // namespace

float viewport_field_of_view(float field_of_view, int width, int height) {
  constexpr float kFramedAspect = 9.0f / 16.0f;
  if (width <= 0 || height <= 0) return field_of_view;
  const float aspect = float(width) / float(height);
  if (aspect >= kFramedAspect) return field_of_view;
  const float half = std::atan(std::tan(field_of_view * 0.5f * kDegToRad) * kFramedAspect / aspect);
  return 2 * half / kDegToRad;
}

void gather_frame(ModelLibrary& library, int width, int height, FrameDraws& out, bool world_drawn) {
  out.clear();
  const DrawnMotion& drawn = current_world().drawn_motion();
  Walk walk{library, out, drawn};
  walk.world_drawn = world_drawn;
  for (GameObject* root : scene::root_objects()) walk.visit(*root, Mat4::identity());
  std::stable_sort(out.canvases.begin(), out.canvases.end(),
                   [](const CanvasDraw& a, const CanvasDraw& b) { return a.sort_order < b.sort_order; });

  if (walk.light) gather_light(*walk.light, out.light);
  if (!walk.camera) return;  // nothing of the world shows without a camera

  const Camera& cam = *walk.camera;
  const float fov = viewport_field_of_view(cam.field_of_view, width, height);
  const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  gather_camera(cam, drawn, fov, aspect, out.camera);
  const Frustum frustum(out.camera.view_proj);

  std::vector<SortedDraw> opaque;
  MeshGather meshes{library, out, frustum, opaque};
  // Pixels per unit of size at one unit of distance (for choosing the far meshes).
  meshes.pixels_per_unit = float(height) * 0.5f / std::tan(fov * 0.5f * kDegToRad);
  meshes.fog_cull = out.light.fog && out.light.fog_end > out.light.fog_start ? out.light.fog_end : 1e30f;
  if (out.opaque.size() < size_t(library.slot_count())) out.opaque.resize(size_t(library.slot_count()));
  for (const PendingMesh& pm : walk.meshes) meshes.add(pm);

  if (!walk.particles.empty()) gather_particles(library, walk.particles, frustum, out, opaque);
  if (out.opaque.size() < size_t(library.slot_count())) out.opaque.resize(size_t(library.slot_count()));
  fill_batches(opaque, out.opaque, &out.opaque_order);
  static CoverageGrid grid;  // kept for its cells' storage
  gather_distant(library, cam, fov, aspect, width, height, walk.distant, grid, out);
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [](const TransparentDraw& a, const TransparentDraw& b) { return a.depth > b.depth; });

  gather_lines(walk.lines, out.camera.position, out.ribbons);
  gather_trails(walk.trails, drawn, out.camera.position, out.ribbons);
}

}  // namespace engine
