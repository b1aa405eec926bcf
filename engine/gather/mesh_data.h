#pragma once
// Triangle meshes on the CPU side: the built-in shapes and baked voxel models.
// Pure data, built without GL (the headless side and tests use it too).
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the
// surface. The world is left-handed, so on screen front faces turn clockwise.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  uint32_t color = 0xffffffffu;  // RGBA8, red in the lowest byte (voxel colour x ambient occlusion)
  // Position within its face in cells (0..1 for a cube's face, 0..n across a
  // face merged from n voxel faces) and how strongly cell edges are drawn (0 for
  // smooth shapes): gives cubes and voxels their crisp bevel look.
  float u = 0, v = 0, edge = 0;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  Vec3 bounds_min{}, bounds_max{};

  // Corners a, b, c, d in order around the face (winding outward); `cells_u`
  // and `cells_v` are how many cells the face spans from a to b and from a to d.
  void add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, uint32_t color, float edge,
                const float ao[4] = nullptr, float cells_u = 1, float cells_v = 1);
  void compute_bounds();
};

uint32_t pack_rgba8(Color c);
Color unpack_rgba8(uint32_t c);

// The built-in shapes, sized as scenes expect: a unit cube centred on the origin,
// a sphere of diameter 1, a 10 x 10 plane on x/z facing up, a 1 x 1 quad on x/y
// facing back (-z, toward a camera behind it).
MeshData make_cube();
MeshData make_sphere(int rings = 12, int segments = 20);
MeshData make_plane();
MeshData make_quad();

// By built-in name ("cube", "sphere", "plane", "quad"); false for other names.
bool make_builtin_mesh(std::string_view name, MeshData& out);

}  // namespace engine
