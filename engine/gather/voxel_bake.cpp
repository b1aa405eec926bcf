// Baking a voxel node into a mesh: first the faces no neighbour hides, with their
// colour and corner shading, then alike faces merged into rectangles.

#include <map>
#include <tuple>
#include <utility>

#include "engine/gather/voxel_model.h"

namespace engine {

namespace {

using Cell = std::tuple<int, int, int>;

// One of a cube's six faces: its outward normal and the two axes of its plane,
// cross(u, v) == n, so corners wind outward (see mesh_data.h).
struct Face {
  int n[3], u[3], v[3];
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};
// Corner shading levels, from fully occluded (0) to open (3).
constexpr float kAoLevel[4] = {0.52f, 0.68f, 0.84f, 1.0f};
// Corners 0..3 are (-u,-v), (+u,-v), (+u,+v), (-u,+v).
constexpr int kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

int dot3(const int a[3], int x, int y, int z) { return a[0] * x + a[1] * y + a[2] * z; }

// An exposed face: what it looks like (colour and corner shading).
struct Exposed {
  uint32_t color;
  int ao[4];
  // Shading that does not change along an axis survives stretching the face along it.
  bool flat_along_u() const { return ao[0] == ao[1] && ao[3] == ao[2]; }
  bool flat_along_v() const { return ao[0] == ao[3] && ao[1] == ao[2]; }
  bool same(const Exposed& o) const {
    return color == o.color && ao[0] == o.ao[0] && ao[1] == o.ao[1] && ao[2] == o.ao[2] && ao[3] == o.ao[3];
  }
};

// Exposed faces of one direction: plane along n -> (b, a) in the plane -> face,
// ordered so that merging walks rows.
using Cells = std::map<std::pair<int, int>, Exposed>;
using Planes = std::map<int, Cells>;

class Occupancy {
 public:
  explicit Occupancy(const VoxelNode& node) {
    for (const Voxel& v : node.voxels) grid_[{v.x, v.y, v.z}] = &v;
  }
  bool filled(int x, int y, int z) const { return grid_.count({x, y, z}) != 0; }

 private:
  std::map<Cell, const Voxel*> grid_;
};

// Occlusion by the two side neighbours and the corner neighbour in the layer the
// face looks into: the classic voxel corner darkening.
int corner_occlusion(const Occupancy& grid, const Face& f, int nx, int ny, int nz, int corner) {
  const int su = kCornerSigns[corner][0], sv = kCornerSigns[corner][1];
  bool side1 = grid.filled(nx + su * f.u[0], ny + su * f.u[1], nz + su * f.u[2]);
  bool side2 = grid.filled(nx + sv * f.v[0], ny + sv * f.v[1], nz + sv * f.v[2]);
  bool diag = grid.filled(nx + su * f.u[0] + sv * f.v[0], ny + su * f.u[1] + sv * f.v[1],
                          nz + su * f.u[2] + sv * f.v[2]);
  return side1 && side2 ? 0 : 3 - (int(side1) + int(side2) + int(diag));
}

Planes exposed_faces(const VoxelNode& node, const Occupancy& grid, const Face& f) {
  Planes planes;
  for (const Voxel& vx : node.voxels) {
    int nx = vx.x + f.n[0], ny = vx.y + f.n[1], nz = vx.z + f.n[2];
    if (grid.filled(nx, ny, nz)) continue;
    Exposed e{};
    Color c = vx.color;
    c.a = 1;  // voxels are opaque; the renderer's colour fades a model
    e.color = pack_rgba8(c);
    for (int i = 0; i < 4; ++i) e.ao[i] = corner_occlusion(grid, f, nx, ny, nz, i);
    planes[dot3(f.n, vx.x, vx.y, vx.z)][{dot3(f.v, vx.x, vx.y, vx.z), dot3(f.u, vx.x, vx.y, vx.z)}] = e;
  }
  return planes;
}

// Alike faces of one plane merge into rectangles (greedy: along u, then whole
// rows along v), along an axis only where their corner shading is constant on
// it, so the merged face shades exactly as its parts did.
void merge_plane(const Face& f, int plane, const Cells& cells, const VoxelNode& node, float voxel_size,
                 MeshData& m) {
  const Vec3 n{float(f.n[0]), float(f.n[1]), float(f.n[2])};
  const Vec3 u{float(f.u[0]), float(f.u[1]), float(f.u[2])};
  const Vec3 v{float(f.v[0]), float(f.v[1]), float(f.v[2])};
  std::map<std::pair<int, int>, bool> used;
  for (const auto& key_face : cells) {
    const std::pair<int, int>& key = key_face.first;
    const Exposed& e = key_face.second;
    if (used[key]) continue;
    const int b0 = key.first, a0 = key.second;
    auto same_at = [&](int a, int b) {
      auto it = cells.find({b, a});
      return it != cells.end() && !used[{b, a}] && it->second.same(e);
    };
    int w = 1, h = 1;
    if (e.flat_along_u())
      while (same_at(a0 + w, b0)) ++w;
    if (e.flat_along_v()) {
      for (;;) {
        bool whole_row = true;
        for (int a = a0; a < a0 + w && whole_row; ++a) whole_row = same_at(a, b0 + h);
        if (!whole_row) break;
        ++h;
      }
    }
    for (int b = b0; b < b0 + h; ++b)
      for (int a = a0; a < a0 + w; ++a) used[{b, a}] = true;
    // The corner of cell (a0, b0) where -u and -v meet, on the face's plane.
    Vec3 cell = n * float(plane) + u * float(a0) + v * float(b0);
    Vec3 centre = cell + Vec3{0.5f, 0.5f, 0.5f};
    Vec3 p0 = centre + n * 0.5f - u * 0.5f - v * 0.5f;
    Vec3 corner[4] = {p0, p0 + u * float(w), p0 + u * float(w) + v * float(h), p0 + v * float(h)};
    for (Vec3& c : corner) c = (c + node.offset) * voxel_size;
    float ao[4];
    for (int i = 0; i < 4; ++i) ao[i] = kAoLevel[e.ao[i]];
    m.add_quad(corner[0], corner[1], corner[2], corner[3], n, e.color, 0.2f, ao, float(w), float(h));
  }
}

}  // namespace

MeshData bake_voxel_node(const VoxelModel& model, int node_index) {
  MeshData m;
  const VoxelNode& node = model.nodes[size_t(node_index)];
  const Occupancy grid(node);
  for (const Face& f : kFaces)
    for (const auto& plane_cells : exposed_faces(node, grid, f))
      merge_plane(f, plane_cells.first, plane_cells.second, node, model.voxel_size, m);
  m.compute_bounds();
  return m;
}

}  // namespace engine
