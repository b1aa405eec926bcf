// What a frame would draw, gathered headless from the scene: visibility rules,
// batching by mesh, transparency order, culling, ribbons and particles.

#include "engine/gather/frame_gather.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_system.h"
#include "platform/physics.h"
#include "render_fixture.h"

namespace engine {
namespace {

class FrameGather : public RenderWorldTest {
 protected:
  FrameGather() : library(GR_ASSETS_DIR) {}
  // A camera at the origin looking forward (+z), as a runner's camera does.
  Camera* camera(Vec3 at = {0, 0, -5}) {
    GameObject* o = object("Main Camera", at);
    return add<Camera>(o);
  }
  MeshRenderer* cube(Vec3 at, Color c = {1, 1, 1, 1}, GameObject* parent = nullptr,
                     const char* mesh = "cube") {
    auto* r = add<MeshRenderer>(object("Cube", at, parent));
    r->set_mesh(mesh);
    r->set_color(c);
    return r;
  }
  FrameDraws gather(int w = 540, int h = 960) {
    FrameDraws d;
    gather_frame(library, w, h, d);
    return d;
  }
  size_t opaque_count(const FrameDraws& d, const char* mesh) {
    const ModelAsset* a = library.get(mesh);
    return size_t(a->first_slot) < d.opaque.size() ? d.opaque[size_t(a->first_slot)].size() : 0;
  }
  ModelLibrary library;
};

TEST_F(FrameGather, OnlyVisibleRenderersOnActiveObjectsDraw) {
  camera();
  cube({0, 0, 5});
  cube({1, 0, 5})->set_visible(false);
  cube({2, 0, 5})->set_enabled(false);
  GameObject* off = object("Off");
  cube({-1, 0, 5}, {1, 1, 1, 1}, off);
  off->set_active(false);
  FrameDraws d = gather();
  EXPECT_EQ(opaque_count(d, "cube"), 1u);
  EXPECT_EQ(d.mesh_instances, 1);
  off->set_active(true);
  EXPECT_EQ(opaque_count(gather(), "cube"), 2u);
}

TEST_F(FrameGather, WithoutACameraNothingOfTheWorldDraws) {
  cube({0, 0, 5});
  FrameDraws d = gather();
  EXPECT_FALSE(d.camera.found);
  EXPECT_EQ(d.mesh_instances, 0);
}

TEST_F(FrameGather, TheFirstEnabledCameraOnAnActiveObjectRendersWithItsSky) {
  Camera* disabled = camera({0, 0, -100});
  disabled->set_enabled(false);
  Camera* inactive = camera({0, 0, -200});
  inactive->game_object().set_active(false);
  Camera* used = camera({0, 3, -7});
  used->background = {0.2f, 0.3f, 0.4f, 1};
  camera({0, 0, -300});
  FrameDraws d = gather();
  ASSERT_TRUE(d.camera.found);
  EXPECT_EQ(d.camera.position, (Vec3{0, 3, -7}));
  EXPECT_EQ(d.camera.sky, (Color{0.2f, 0.3f, 0.4f, 1}));
}

// The camera's angle is framed for 9:16: wider windows keep the vertical angle,
// taller ones keep the side-to-side angle (a lane at the screen's edge stays
// there), so a tall phone shows more above and below, never less at the sides.
TEST_F(FrameGather, TallWindowsKeepTheSideToSideAngleOfThePortraitFrame) {
  Camera* cam = camera();
  cam->field_of_view = 60;
  // The right edge of a 9:16 view, 10 units ahead of the camera.
  const float half_across = 10 * std::tan(30 * kDegToRad) * 9.0f / 16.0f;
  struct Case {
    int w, h;
    bool same_vertical_angle;
  };
  for (Case c : {Case{540, 960, true}, Case{720, 1280, true}, Case{600, 900, true}, Case{1280, 720, true},
                 Case{540, 1170, false}, Case{390, 844, false}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    FrameDraws d = gather(c.w, c.h);
    const float f = d.camera.projection.m[5];  // 1 / tan(vertical half-angle)
    if (c.same_vertical_angle) {
      EXPECT_NEAR(f, 1 / std::tan(30 * kDegToRad), 1e-4f);
    } else {
      EXPECT_LT(f, 1 / std::tan(30 * kDegToRad));  // a wider vertical angle
      // The 9:16 frame's right edge still lands on the window's right edge.
      Vec3 clip = d.camera.view_proj.project_point({half_across, 0, 5});
      EXPECT_NEAR(std::abs(clip.x), 1, 1e-3f);
    }
  }
  EXPECT_FLOAT_EQ(viewport_field_of_view(60, 0, 0), 60);  // no viewport yet: the camera's own angle
}

TEST_F(FrameGather, ManyCubesAndModelsShareOneBatchPerMesh) {
  camera({0, 5, -10});
  // All in view, so none is culled.
  for (int i = 0; i < 300; ++i) cube({float(i % 20) * 0.2f - 2, 0, float(i / 20) * 0.5f});
  for (int i = 0; i < 60; ++i)
    cube({float(i % 6) * 0.5f - 1.5f, 1, float(i / 6)}, {1, 1, 1, 1}, nullptr, "models/star.json");
  FrameDraws d = gather();
  EXPECT_EQ(opaque_count(d, "cube"), 300u);
  const ModelAsset* star = library.get("models/star.json");
  ASSERT_NE(star, nullptr);
  ASSERT_EQ(star->node_meshes.size(), 1u);
  EXPECT_EQ(d.opaque[size_t(star->first_slot)].size(), 60u);
  int batches = 0;
  for (const auto& b : d.opaque) batches += !b.empty();
  EXPECT_EQ(batches, 2);
}

TEST_F(FrameGather, ModelNodesDrawAtTheirPlaceUnderTheObject) {
  camera();
  auto* r = cube({0, 0, 5}, {1, 1, 1, 1}, nullptr, "models/demo_grumlet.json");
  r->transform().set_local_scale({2, 2, 2});
  FrameDraws d = gather();
  const ModelAsset* a = library.get("models/demo_grumlet.json");
  ASSERT_NE(a, nullptr);
  int eye = a->model.find_node("Eye");
  ASSERT_GE(eye, 0);
  const auto& inst = d.opaque[size_t(a->first_slot + eye)];
  ASSERT_EQ(inst.size(), 1u);
  // The eye's pivot is at (0, 0.125, 0.5) in the model: doubled, then moved to the object.
  EXPECT_NEAR(inst[0].model[12], 0, 1e-5);
  EXPECT_NEAR(inst[0].model[13], 0.25, 1e-5);
  EXPECT_NEAR(inst[0].model[14], 6, 1e-5);
}

TEST_F(FrameGather, ModelsSmallOnScreenDrawAtHalfResolution) {
  camera({0, 0, -5});
  cube({0, 0, 0}, {1, 1, 1, 1}, nullptr, "models/star.json");    // 5 units away
  cube({0, 0, 100}, {1, 1, 1, 1}, nullptr, "models/star.json");  // 105 units away
  FrameDraws d = gather();
  const ModelAsset* star = library.get("models/star.json");
  ASSERT_EQ(star->far_meshes.size(), 1u);
  EXPECT_LT(star->far_meshes[0].indices.size(), star->node_meshes[0].indices.size() / 2);
  EXPECT_EQ(d.opaque[size_t(star->first_slot)].size(), 1u);
  EXPECT_EQ(d.opaque[size_t(star->first_slot + 1)].size(), 1u);
  // The built-in shapes have no far version.
  EXPECT_TRUE(library.get("cube")->far_meshes.empty());
}

TEST_F(FrameGather, SeeThroughRenderersDrawFarToNearAfterTheSolidOnes) {
  camera({0, 0, -5});
  cube({0, 0, 2}, {1, 0, 0, 0.5f});
  cube({0, 0, 10}, {0, 1, 0, 0.5f});
  cube({0, 0, 5}, {0, 0, 1, 0.5f}, nullptr, "sphere");
  cube({0, 0, 4}, {1, 1, 1, 1});
  FrameDraws d = gather();
  EXPECT_EQ(opaque_count(d, "cube"), 1u);
  ASSERT_EQ(d.transparent.size(), 3u);
  EXPECT_GT(d.transparent[0].depth, d.transparent[1].depth);
  EXPECT_GT(d.transparent[1].depth, d.transparent[2].depth);
  EXPECT_EQ(d.transparent[0].instance.color[1], 1);  // the green one, farthest
  EXPECT_EQ(d.transparent[1].slot, library.get("sphere")->first_slot);
}

// Solid meshes go nearest first, within a batch and from batch to batch, so
// that what they hide is rejected before it is shaded.
TEST_F(FrameGather, SolidRenderersDrawNearestFirst) {
  camera({0, 0, -5});
  cube({0, 0, 20}, {1, 0, 0, 1});
  cube({0, 0, 2}, {0, 1, 0, 1});
  cube({0, 0, 8}, {0, 0, 1, 1});
  cube({0, 0, 0}, {1, 1, 1, 1}, nullptr, "sphere");
  FrameDraws d = gather();
  const auto& cubes = d.opaque[size_t(library.get("cube")->first_slot)];
  ASSERT_EQ(cubes.size(), 3u);
  EXPECT_EQ(cubes[0].color[1], 1);  // green, the nearest cube
  EXPECT_EQ(cubes[1].color[2], 1);
  EXPECT_EQ(cubes[2].color[0], 1);
  const std::vector<int> order = {library.get("sphere")->first_slot, library.get("cube")->first_slot};
  EXPECT_EQ(d.opaque_order, order);
}

TEST_F(FrameGather, ThingsBehindTheCameraOrLostInFogAreLeftOut) {
  camera({0, 0, 0});
  auto* light = add<Light>(object("Sun"));
  light->fog = true;
  light->fog_start = 10;
  light->fog_end = 50;
  cube({0, 0, 5});
  cube({0, 0, -5});  // behind
  cube({30, 0, 5});  // far outside the side of the view
  cube({0, 0, 60});  // past the fog's end: all sky colour
  cube({0, 0, 49});  // still showing through the fog
  FrameDraws d = gather();
  EXPECT_EQ(opaque_count(d, "cube"), 2u);
  EXPECT_EQ(d.culled, 3);
  EXPECT_TRUE(d.light.fog);
  EXPECT_EQ(d.light.fog_end, 50);
}

TEST_F(FrameGather, LightShinesAlongItsForwardTimesItsIntensity) {
  camera();
  GameObject* sun = object("Sun");
  sun->transform().set_local_rotation(Quat::euler(90, 0, 0));  // straight down
  auto* l = add<Light>(sun);
  l->color = {1, 0.5f, 0.5f, 1};
  l->intensity = 2;
  FrameDraws d = gather();
  EXPECT_NEAR(d.light.direction.y, -1, 1e-5);
  EXPECT_EQ(d.light.color, (Color{2, 1, 1, 1}));
}

TEST_F(FrameGather, LinesAndTrailsBecomeRibbons) {
  camera();
  auto* line = add<LineRenderer>(object("Path"));
  line->points = {{0, 0, 1}, {0, 0, 2}, {1, 0, 3}};
  line->width = 0.2f;
  FrameDraws d = gather();
  EXPECT_EQ(d.ribbons.size(), 2u * 6);  // two segments, two triangles each
  // Each ribbon vertex lies half the width from its point.
  EXPECT_NEAR(distance(d.ribbons[0].position, {0, 0, 1}), 0.1, 1e-4);

  // Tapered: half of 0.5 at the first point, half of 0.1 at the last.
  line->points = {{0, 0, 1}, {0, 0, 9}};
  line->width = 0.5f;
  line->end_width = 0.1f;
  d = gather();
  ASSERT_EQ(d.ribbons.size(), 6u);
  float head = 1e9f, tail = 1e9f;
  for (const RibbonVertex& v : d.ribbons) {
    head = std::min(head, std::fabs(distance(v.position, {0, 0, 1}) - 0.25f));
    tail = std::min(tail, std::fabs(distance(v.position, {0, 0, 9}) - 0.05f));
  }
  EXPECT_LT(head, 1e-4f);
  EXPECT_LT(tail, 1e-4f);

  line->visible = false;
  EXPECT_TRUE(gather().ribbons.empty());

  GameObject* comet = object("Comet", {0, 0, 3});
  auto* trail = add<TrailRenderer>(comet);
  frames(1);
  comet->transform().set_position({0, 0, 4});
  // One stored point and the head at the object: one segment.
  EXPECT_EQ(gather().ribbons.size(), 6u);
  trail->emitting = false;
  frames(60);
  EXPECT_TRUE(gather().ribbons.empty());
}

TEST_F(FrameGather, ParticlesDrawAsCubesFadingToTheirEndColour) {
  camera({0, 0, -5});
  auto* ps = add<ParticleSystem>(object("Sparks"));
  ps->burst = 10;
  ps->speed = 0.1f;
  ps->color = {1, 1, 0, 1};
  ps->end_color = {1, 0, 0, 0};
  ps->play();
  FrameDraws d = gather();
  // Brand new particles are opaque in the start colour.
  EXPECT_EQ(opaque_count(d, "cube"), 10u);
  frames(30);  // halfway through their life
  d = gather();
  ASSERT_EQ(d.transparent.size(), 10u);
  EXPECT_NEAR(d.transparent[0].instance.color[1], 0.5, 0.05);
  EXPECT_NEAR(d.transparent[0].instance.color[3], 0.5, 0.05);
}

TEST_F(FrameGather, CanvasTreesAreUiNotWorld) {
  camera();
  GameObject* canvas = object("Canvas");
  add<Canvas>(canvas);
  cube({0, 0, 5}, {1, 1, 1, 1}, canvas);
  FrameDraws d = gather();
  EXPECT_EQ(d.mesh_instances, 0);
  EXPECT_EQ(d.canvases.size(), 1u);
}

TEST_F(FrameGather, ShadowCastersGetASoftBlobOnTheColliderBelow) {
  PhysicsSystem physics;
  world.add_system(&physics);
  camera({0, 3, -6});
  GameObject* floor = object("Floor", {0, -0.5f, 0});
  floor->transform().set_local_scale({8, 1, 40});
  add<BoxCollider>(floor);
  auto* caster = cube({0, 1.5f, 2});
  caster->cast_shadow = true;
  cube({2, 1.5f, 2});  // casts none
  frames(1);
  FrameDraws d = gather();
  ASSERT_EQ(d.ribbons.size(), 16u * 3);
  EXPECT_NEAR(d.ribbons[0].position.y, 0, 0.05);  // on the floor's top
  EXPECT_NEAR(d.ribbons[0].position.x, 0, 1e-4);
  EXPECT_NEAR(d.ribbons[0].position.z, 2, 1e-4);
  EXPECT_GT(d.ribbons[0].color[3], 0.2f);
  EXPECT_EQ(d.ribbons[1].color[3], 0) << "the rim fades out";

  // Higher up, fainter; out of reach, none.
  caster->transform().set_position({0, 4, 2});
  float high = gather().ribbons[0].color[3];
  EXPECT_LT(high, d.ribbons[0].color[3]);
  caster->transform().set_position({0, 20, 2});
  EXPECT_TRUE(gather().ribbons.empty());
  world.remove_system(&physics);
}

TEST_F(FrameGather, DistantRenderersFormTheirOwnLayerBeyondTheWorldsFog) {
  Camera* cam = camera({0, 0, 0});
  cam->far_clip = 400;
  cam->distant_clip = 20000;
  cam->distant_fog_start = 100;
  cam->distant_fog_end = 5000;
  auto* light = add<Light>(object("Sun"));
  light->fog_start = 60;
  light->fog_end = 190;
  cube({0, 3, 20});  // the world's own, above the layer's far cubes: it hides none of them
  auto distant = [&](Vec3 at, float size) {
    MeshRenderer* r = cube(at);
    r->distant = true;
    r->transform().set_local_scale({size, size, size});
  };
  for (int i = 0; i < 300; ++i) distant({float(i % 20) * 4 - 40, -20, 300 + float(i / 20) * 200}, 3);
  distant({0, 0, 5600}, 100);  // past the layer's fog: all sky
  distant({0, 0, 5040}, 100);  // its near side still shows
  distant({0, 0, -500}, 100);  // behind the camera
  distant({200, 40, 8}, 4);    // near, but outside the view
  FrameDraws d = gather();
  EXPECT_EQ(opaque_count(d, "cube"), 1u) << "distant renderers are not in the world's batches";
  int batches = 0;
  size_t instances = 0;
  for (const auto& b : d.distant) {
    batches += !b.empty();
    instances += b.size();
  }
  EXPECT_EQ(batches, 1) << "one batch for the whole layer";
  EXPECT_EQ(instances, 301u);
  EXPECT_EQ(d.culled, 3);
  EXPECT_EQ(d.camera.distant_fog_start, 100);
  EXPECT_EQ(d.camera.distant_fog_end, 5000);
  // The layer's projection reaches past the world's far plane: a point 10000
  // ahead lies inside its depth range and outside the world's.
  auto depth = [](const Mat4& m, Vec3 p) {
    float z = m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14];
    float w = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
    return z / w;
  };
  EXPECT_LT(depth(d.camera.distant_view_proj, {0, 0, 10000}), 1);
  EXPECT_GT(depth(d.camera.view_proj, {0, 0, 10000}), 1);
}

// A far cube no pixel of which can show is left out: one behind a world box
// on screen, one behind a bigger cube of the layer nearer than all of it. One
// that peeks out past an edge, or stands in front, is drawn.
TEST_F(FrameGather, DistantCubesHiddenBehindTheWorldOrNearerCubesAreLeftOut) {
  Camera* cam = camera({0, 0, 0});
  cam->field_of_view = 60;
  auto distant = [&](const char* name, Vec3 at, float size) {
    MeshRenderer* r = cube(at);
    r->game_object().set_name(name);
    r->distant = true;
    r->transform().set_local_scale({size, size, size});
  };
  // The world's box: 2 wide at 10 ahead, hiding a cone of a tenth of the view ahead.
  cube({0, -6, 10})->transform().set_local_scale({2, 2, 2});
  distant("behind the box", {0, -600, 1000}, 60);
  distant("past the box's edge", {140, -600, 1000}, 60);
  distant("big", {0, 300, 1000}, 400);
  distant("behind the big one", {30, 330, 2000}, 100);
  distant("peeking out", {520, 300, 2000}, 100);
  distant("in front of the big one", {0, 300, 700}, 20);
  FrameDraws d = gather();
  std::vector<float> drawn;  // the drawn cubes' sizes
  for (const auto& b : d.distant)
    for (const InstanceData& i : b) drawn.push_back(i.model[0]);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<float>{20, 60, 100, 400})) << "the hidden 60 and 100 are left out";
  EXPECT_EQ(d.culled, 2);
  EXPECT_EQ(d.mesh_instances, 5) << "the world's box and the four drawn";
}

TEST_F(FrameGather, UnknownMeshesDrawNothingAndSayWhy) {
  camera();
  cube({0, 0, 5}, {1, 1, 1, 1}, nullptr, "models/no_such_model.json");
  FrameDraws d = gather();
  EXPECT_EQ(d.mesh_instances, 0);
  auto error = library.error_for("models/no_such_model.json");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->id, "missing_file");
  EXPECT_NE(error->text().find("no_such_model.json"), std::string::npos);
}

}  // namespace
}  // namespace engine
