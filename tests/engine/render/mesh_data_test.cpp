// Built-in shapes and the camera maths: meshes wind outward, and the view puts
// +x on the right of the screen with front faces turning clockwise there (what
// the renderer's glFrontFace(GL_CW) relies on).

#include "engine/gather/mesh_data.h"

#include <gtest/gtest.h>

#include "engine/gather/mat4.h"

namespace engine {
namespace {

TEST(BuiltinMeshes, WindOutwardAndHaveTheirUsualSizes) {
  struct Case {
    const char* name;
    Vec3 min, max;
    bool closed;
  };
  const Case cases[] = {
      {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"plane", {-5, 0, -5}, {5, 0, 5}, false},
      {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m;
    ASSERT_TRUE(make_builtin_mesh(c.name, m));
    ASSERT_FALSE(m.indices.empty());
    EXPECT_NEAR(m.bounds_min.x, c.min.x, 1e-3);
    EXPECT_NEAR(m.bounds_min.y, c.min.y, 1e-3);
    EXPECT_NEAR(m.bounds_max.z, c.max.z, 1e-3);
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const MeshVertex& a = m.vertices[m.indices[t]];
      const MeshVertex& b = m.vertices[m.indices[t + 1]];
      const MeshVertex& d = m.vertices[m.indices[t + 2]];
      Vec3 n = cross(b.position - a.position, d.position - a.position);
      ASSERT_GT(dot(n, a.normal), 0) << "triangle " << t / 3;
      if (c.closed) {
        ASSERT_GT(dot(a.position + b.position + d.position, a.normal), 0);
      }
    }
  }
  MeshData none;
  EXPECT_FALSE(make_builtin_mesh("models/star.json", none));
}

TEST(BuiltinMeshes, QuadFacesACameraBehindIt) {
  MeshData q = make_quad();
  EXPECT_EQ(q.vertices[0].normal, (Vec3{0, 0, -1}));
}

TEST(Camera, WorldRightIsScreenRightAndFrontFacesTurnClockwise) {
  // A camera behind the origin looking forward, turned a little down, as the game's.
  Vec3 eye{0, 2, -6};
  Quat rot = Quat::euler(10, 0, 0);
  Mat4 vp = Mat4::perspective(60, 0.5625f, 0.3f, 100) * Mat4::view(eye, rot);

  Vec3 centre = vp.project_point({0, 0, 0});
  Vec3 right = vp.project_point({1, 0, 0});
  Vec3 up = vp.project_point({0, 1, 0});
  EXPECT_GT(right.x, centre.x);
  EXPECT_GT(up.y, centre.y);
  EXPECT_GT(centre.z, -1);
  EXPECT_LT(centre.z, 1);
  // Farther along +z is deeper.
  EXPECT_GT(vp.project_point({0, 0, 10}).z, centre.z);
  // Behind the camera is outside the depth range.
  Vec3 behind = Mat4::view(eye, rot).transform_point({0, 2, -10});
  EXPECT_GT(behind.z, 0) << "view space looks down -z";

  // The cube face toward the camera (normal -z) projects clockwise: negative area.
  MeshData cube = make_cube();
  int front = 0;
  for (size_t t = 0; t < cube.indices.size(); t += 3) {
    const MeshVertex& a = cube.vertices[cube.indices[t]];
    if (a.normal.z > -0.5f) continue;
    Vec3 p0 = vp.project_point(a.position);
    Vec3 p1 = vp.project_point(cube.vertices[cube.indices[t + 1]].position);
    Vec3 p2 = vp.project_point(cube.vertices[cube.indices[t + 2]].position);
    float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    EXPECT_LT(area, 0);
    ++front;
  }
  EXPECT_EQ(front, 2);
}

TEST(Camera, TurnedCameraLooksAlongItsForward) {
  // Turned right by 90 degrees, the camera looks along +x: a point there is centred.
  Quat rot = Quat::euler(0, 90, 0);
  Mat4 vp = Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({0, 0, 0}, rot);
  Vec3 p = vp.project_point({5, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_LT(p.z, 1);
  // And +z (the old forward) is now on the left.
  EXPECT_LT(vp.project_point({5, 0, 1}).x, 0);
}

TEST(Colors, PackRoundTripsAndClamps) {
  Color c{1, 0.5f, 0, 0.25f};
  Color back = unpack_rgba8(pack_rgba8(c));
  EXPECT_NEAR(back.g, 0.5f, 1.0 / 255);
  EXPECT_EQ(pack_rgba8({2, -1, 0, 1}), 0xff0000ffu);
}

}  // namespace
}  // namespace engine
