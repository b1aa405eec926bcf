// Voxel model files: what they say, what they refuse, and the meshes they bake to.

#include "engine/gather/voxel_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace engine {
namespace {

VoxelModel parse_ok(const std::string& text) {
  auto m = parse_voxel_model(text, "models/t.json");
  EXPECT_TRUE(m) << m.error().text();
  return m ? m.value() : VoxelModel{};
}

std::set<std::tuple<int, int, int>> cells(const VoxelNode& n) {
  std::set<std::tuple<int, int, int>> s;
  for (const Voxel& v : n.voxels) s.insert({v.x, v.y, v.z});
  return s;
}

TEST(VoxelModel, SlicesMapRowsTopDownAndSlicesBackToFront) {
  VoxelModel m = parse_ok(R"({
    "palette": {"a": "#ff0000", "b": [0, 0, 1]},
    "nodes": [{"name": "N", "slices": [["a..", "..."], [".b"]]}]
  })");
  ASSERT_EQ(m.nodes.size(), 1u);
  // Slice 0 has two rows: its first row is the top (y = 1); slice 1's only row is y = 0.
  EXPECT_EQ(cells(m.nodes[0]), (std::set<std::tuple<int, int, int>>{{0, 1, 0}, {1, 0, 1}}));
  for (const Voxel& v : m.nodes[0].voxels) {
    EXPECT_EQ(v.color, v.z == 0 ? (Color{1, 0, 0, 1}) : (Color{0, 0, 1, 1}));
  }
}

TEST(VoxelModel, LaterPaintReplacesEarlierInFillBoxesSlicesVoxelsOrder) {
  VoxelModel m = parse_ok(R"({
    "palette": {"g": "#00ff00", "d": "#008000", "r": "#ff0000", "w": "#ffffff"},
    "nodes": [{"name": "N", "size": [2, 2, 2], "fill": "g",
               "boxes": [[0, 0, 0, 1, 0, 1, "d"]],
               "slices": [["r."]],
               "voxels": [[0, 0, 0, "w"], [5, 5, 5, "w"]]}]
  })");
  const VoxelNode& n = m.nodes[0];
  EXPECT_EQ(n.voxels.size(), 9u);  // the 2 x 2 x 2 box and one voxel outside it
  auto color_at = [&](int x, int y, int z) {
    for (const Voxel& v : n.voxels)
      if (v.x == x && v.y == y && v.z == z) return v.color;
    return Color{-1, -1, -1, -1};
  };
  EXPECT_EQ(color_at(1, 1, 1), Color::rgba8(0, 255, 0));      // fill
  EXPECT_EQ(color_at(1, 0, 1), Color::rgba8(0, 128, 0));      // box over fill
  EXPECT_EQ(color_at(0, 0, 0), Color::rgba8(255, 255, 255));  // voxel over slice over box
  EXPECT_EQ(color_at(5, 5, 5), Color::rgba8(255, 255, 255));
}

TEST(VoxelModel, NodesKeepPivotsParentsAndRestTransforms) {
  VoxelModel m = parse_ok(R"({
    "voxel_size": 0.5,
    "palette": {"x": "#ffffff"},
    "nodes": [
      {"name": "Body", "pivot": [0, 1, 0], "rotation": [0, 90, 0]},
      {"name": "Arm", "parent": "Body", "pivot": [0, 0, 2], "scale": [2, 2, 2], "offset": [-0.5, 0, 0],
       "voxels": [[0, 0, 0, "x"]]}
    ]
  })");
  EXPECT_FLOAT_EQ(m.voxel_size, 0.5f);
  ASSERT_EQ(m.nodes.size(), 2u);
  EXPECT_EQ(m.nodes[1].parent, 0);
  EXPECT_EQ(m.find_node("Arm"), 1);
  EXPECT_EQ(m.find_node("Leg"), -1);

  std::vector<Mat4> mats = node_matrices(m, rest_pose(m));
  // The arm's pivot sits 2 units forward of the body's, and the body is turned a
  // quarter to the right: forward becomes +x.
  Vec3 arm_origin = mats[1].transform_point({0, 0, 0});
  EXPECT_NEAR(arm_origin.x, 2, 1e-5);
  EXPECT_NEAR(arm_origin.y, 1, 1e-5);
  EXPECT_NEAR(arm_origin.z, 0, 1e-5);
  // The arm's scale of 2 doubles its voxel: the node-space point (0, 0.5, 0) is 1 unit up.
  EXPECT_NEAR(mats[1].transform_point({0, 0.5f, 0}).y, 2, 1e-5);

  // A pose replaces rest values.
  std::vector<NodePose> pose = rest_pose(m);
  pose[0].rotation = Quat::identity();
  Vec3 straight = node_matrices(m, pose)[1].transform_point({0, 0, 0});
  EXPECT_NEAR(straight.z, 2, 1e-5);
  EXPECT_NEAR(straight.x, 0, 1e-5);
}

TEST(VoxelModel, RefusesBrokenFilesNamingThePlace) {
  struct Case {
    const char* text;
    const char* place;  // expected in the message: the JSON pointer and what is wrong there
  };
  const Case cases[] = {
      {R"({"nodes": [{"name": "A"}], "colour": 1})", "/colour: unknown key \"colour\""},
      {R"({"nodes": []})", "/nodes: a model needs at least one node"},
      {R"({"palette": {"a": "#ff00zz"}, "nodes": [{"name": "A"}]})", "/palette/a: bad colour"},
      {R"({"palette": {"ab": "#ff0000"}, "nodes": [{"name": "A"}]})", "/palette/ab: palette keys are single"},
      {R"({"palette": {"a": [2, 0, 0]}, "nodes": [{"name": "A"}]})",
       "/palette/a: colour channels run from 0 to 1"},
      {R"({"nodes": [{"name": "A"}, {"name": "A"}]})", "/nodes/1/name: duplicate node"},
      {R"({"nodes": [{"name": "A", "parent": "B"}, {"name": "B"}]})", "/nodes/0/parent: no node \"B\""},
      {R"({"nodes": [{"pivot": [0, 0, 0]}]})", "/nodes/0: missing \"name\""},
      {R"({"palette": {"a": "#fff"}, "nodes": [{"name": "A"}]})", "/palette/a: bad colour"},
      {R"({"palette": {"a": "#ffffff"}, "nodes": [{"name": "A", "slices": [["a", "aq"]]}]})",
       "/nodes/0/slices/0/1: column 1: palette has no key 'q'"},
      {R"({"nodes": [{"name": "A", "size": [2, 2, 2]}]})", "/nodes/0: \"size\" and \"fill\" go together"},
      {R"({"palette": {"a": "#ffffff"}, "nodes": [{"name": "A", "voxels": [[0, 0.5, 0, "a"]]}]})",
       "/nodes/0/voxels/0/1: expected a whole number"},
      {R"({"palette": {"a": "#ffffff"}, "nodes": [{"name": "A", "voxels": [[0, 0, 0, "ab"]]}]})",
       "/nodes/0/voxels/0/3: expected one palette key"},
      {R"({"voxel_size": 0, "nodes": [{"name": "A"}]})", "/voxel_size: must be above 0 and at most 100"},
      {R"({"nodes": [{"name": "A", "pivot": [0, 1]}]})", "/nodes/0/pivot: expected [x, y, z]"},
      {R"({"nodes": [{"name": "A", "spin": 1}]})", "/nodes/0/spin: unknown key"},
      {R"({"nodes": [{"name": "A"}] )", "bad JSON"},
      {R"({"voxel_size": 1e39, "nodes": [{"name": "A"}]})", "/voxel_size: must be above 0 and at most 100"},
      {R"({"nodes": [{"name": "A", "scale": [1, 1e39, 1]}]})",
       "/nodes/0/scale: the number 1e+39 is beyond the range of a float"},
      {R"({"nodes": [{"name": "A", "voxels": [[2147483647, 0, 0, "a"]]}], "palette": {"a": "#ffffff"}})",
       "/nodes/0/voxels/0/0: voxel coordinates run from -4096 to 4096"},
      {R"({"nodes": [{"name": "A", "size": [100000, 100000, 1], "fill": "a"}], "palette": {"a": "#ffffff"}})",
       "/nodes/0/size/0: voxel coordinates run from -4096 to 4096"},
      {R"({"nodes": [{"name": "A", "size": [4096, 4096, 4096], "fill": "a"}], "palette": {"a": "#ffffff"}})",
       "/nodes/0/size: the model paints more than 262144 cells (the limit)"},
      {R"({"nodes": [{"name": "A", "boxes": [[-2147483648, 0, 0, 2147483647, 0, 0, "a"]]}], "palette": {"a": "#ffffff"}})",
       "/nodes/0/boxes/0/0: voxel coordinates run"},
      {R"({"nodes": [{"name": "A", "boxes": [[0, 0, 0, 64, 64, 64, "a"]]}], "palette": {"a": "#ffffff"}})",
       "/nodes/0/boxes/0: the model paints more than 262144 cells (the limit)"},
      {R"({"nodes": [{"name": "A", "boxes": [[0, 0, 0, 39, 39, 39, "a"]]}], "palette": {"a": "#ffffff"}})",
       "/nodes/0: the model has more than 32768 voxels (the limit)"},
  };
  for (const Case& c : cases) {
    auto m = parse_voxel_model(c.text, "models/t.json");
    ASSERT_FALSE(m) << c.text;
    const std::string error = m.error().text();
    EXPECT_EQ(m.error().file, "models/t.json");
    EXPECT_EQ(error.rfind("models/t.json:", 0), 0u) << error;
    EXPECT_NE(error.find(c.place), std::string::npos) << "got: " << error;
  }
}

TEST(VoxelModel, MissingFileIsAnError) {
  auto m = read_voxel_model("/nonexistent/models/x.json");
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().id, "missing_file");
  EXPECT_NE(m.error().text().find("/nonexistent/models/x.json"), std::string::npos);
}

TEST(VoxelBake, HiddenFacesAreDroppedEvenFacesMergeAndAllPointOutward) {
  VoxelModel m = parse_ok(R"({"voxel_size": 1, "palette": {"a": "#ffffff", "b": "#ff0000"},
    "nodes": [{"name": "N", "offset": [-1.5, -0.5, -0.5], "slices": [["aab"]]}]})");
  MeshData mesh = bake_voxel_node(m, 0);
  // Three voxels in a row: the faces between them are hidden; along the row the
  // two white ones share one face per side, the red one keeps its own.
  // Five quads for the white pair (its end and four merged sides), five for the red.
  EXPECT_EQ(mesh.vertices.size(), 10u * 4);
  EXPECT_EQ(mesh.indices.size(), 10u * 6);
  int merged = 0;
  for (size_t i = 0; i < mesh.vertices.size(); i += 4) {
    float span = std::max(mesh.vertices[i + 1].u, mesh.vertices[i + 3].v);
    if (span == 2)
      ++merged;
    else
      EXPECT_EQ(span, 1);
  }
  EXPECT_EQ(merged, 4) << "top, bottom, front and back of the white pair";
  EXPECT_NEAR(mesh.bounds_min.x, -1.5, 1e-6);
  EXPECT_NEAR(mesh.bounds_max.x, 1.5, 1e-6);
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[t]];
    const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
    Vec3 n = cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(dot(n, a.normal), 0) << "triangle " << t / 3 << " winds inward";
    // The solid is centred on the origin, so every face's normal points away from it.
    EXPECT_GT(dot((a.position + b.position + c.position) / 3, a.normal), 0);
  }
}

TEST(VoxelModel, HalfResolutionMergesBlocksInTheirCommonestColour) {
  VoxelModel m = parse_ok(R"({"voxel_size": 0.1, "palette": {"r": "#ff0000", "b": "#0000ff"},
    "nodes": [{"name": "N", "pivot": [0, 1, 0], "offset": [-2, 0, 0],
               "voxels": [[0, 0, 0, "r"], [1, 0, 0, "r"], [0, 1, 1, "b"], [3, 0, 0, "b"], [-1, 0, 0, "b"]]}]})");
  VoxelModel half = half_resolution(m);
  EXPECT_FLOAT_EQ(half.voxel_size, 0.2f);
  ASSERT_EQ(half.nodes.size(), 1u);
  EXPECT_EQ(half.nodes[0].pivot, (Vec3{0, 1, 0}));
  EXPECT_EQ(half.nodes[0].offset, (Vec3{-1, 0, 0})) << "the grid stays where it was";
  std::map<std::tuple<int, int, int>, Color> got;
  for (const Voxel& v : half.nodes[0].voxels) got[{v.x, v.y, v.z}] = v.color;
  ASSERT_EQ(got.size(), 3u);
  using C = std::tuple<int, int, int>;
  EXPECT_EQ(got[C(0, 0, 0)], Color::rgba8(255, 0, 0)) << "two red beat one blue";
  EXPECT_EQ(got[C(1, 0, 0)], Color::rgba8(0, 0, 255));
  EXPECT_EQ(got[C(-1, 0, 0)], Color::rgba8(0, 0, 255)) << "cells below zero round down";
}

TEST(VoxelBake, CornersInAnInsideBendAreDarkened) {
  // An L of three voxels: (0, 1, 0) stands on (0, 0, 0), beside which lies (1, 0, 0).
  VoxelModel m = parse_ok(R"({"voxel_size": 1, "palette": {"a": "#ffffff"},
    "nodes": [{"name": "N", "slices": [["a.", "aa"]]}]})");
  MeshData mesh = bake_voxel_node(m, 0);
  // The top face of the voxel at (1, 0, 0) lies at y = 1 and touches the voxel
  // above its neighbour along x = 1.
  int dark = 0, light = 0;
  for (const MeshVertex& v : mesh.vertices) {
    if (v.normal.y < 0.5f || std::fabs(v.position.y - 1) > 1e-5f || v.position.x < 0.999f) continue;
    Color c = unpack_rgba8(v.color);
    if (std::fabs(v.position.x - 1) < 1e-5f) {
      EXPECT_LT(c.r, 0.9f);
      ++dark;
    } else {
      EXPECT_FLOAT_EQ(c.r, 1);
      ++light;
    }
  }
  EXPECT_EQ(dark, 2);
  EXPECT_EQ(light, 2);
}

}  // namespace
}  // namespace engine
