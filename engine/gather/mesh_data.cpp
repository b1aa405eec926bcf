#include "engine/gather/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t pack_rgba8(Color c) {
  auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

Color unpack_rgba8(uint32_t c) {
  return Color::rgba8(int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255), int(c >> 24 & 255));
}

void MeshData::add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, uint32_t color, float edge,
                        const float ao[4], float cells_u, float cells_v) {
  uint32_t base = uint32_t(vertices.size());
  const Vec3 corners[4] = {a, b, c, d};
  const float uv[4][2] = {{0, 0}, {cells_u, 0}, {cells_u, cells_v}, {0, cells_v}};
  for (int i = 0; i < 4; ++i) {
    uint32_t col = color;
    if (ao) {
      Color k = unpack_rgba8(color);
      k.r *= ao[i];
      k.g *= ao[i];
      k.b *= ao[i];
      col = pack_rgba8(k);
    }
    vertices.push_back({corners[i], normal, col, uv[i][0], uv[i][1], edge});
  }
  // Split along the diagonal whose corners are less occluded, so shading stays smooth.
  bool flip = ao && ao[0] + ao[2] < ao[1] + ao[3];
  if (flip) {
    for (uint32_t i : {0u, 1u, 3u, 1u, 2u, 3u}) indices.push_back(base + i);
  } else {
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  }
}

void MeshData::compute_bounds() {
  if (vertices.empty()) {
    bounds_min = bounds_max = {};
    return;
  }
  bounds_min = bounds_max = vertices[0].position;
  for (auto& v : vertices) {
    bounds_min = {std::min(bounds_min.x, v.position.x), std::min(bounds_min.y, v.position.y),
                  std::min(bounds_min.z, v.position.z)};
    bounds_max = {std::max(bounds_max.x, v.position.x), std::max(bounds_max.y, v.position.y),
                  std::max(bounds_max.z, v.position.z)};
  }
}

MeshData make_cube() {
  MeshData m;
  const uint32_t white = 0xffffffffu;
  // For each face: the outward normal and two in-face axes u, v with cross(u, v) == n,
  // so corners c - u - v, c + u - v, c + u + v, c - u + v wind outward.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    Vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
    m.add_quad(c - u - v, c + u - v, c + u + v, c - u + v, f.n, white, 1.0f);
  }
  m.compute_bounds();
  return m;
}

MeshData make_sphere(int rings, int segments) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * float(r) / float(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      float th = 2 * kPi * float(s) / float(segments);
      Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
      m.vertices.push_back(
          {n * 0.5f, n, 0xffffffffu, float(s) / float(segments), float(r) / float(rings), 0});
    }
  }
  uint32_t row = uint32_t(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + 1, c = a + row, d = c + 1;
      // a, b on the upper ring; c, d below. Outward winding: a, c, b and b, c, d.
      if (r != 0) {
        m.indices.insert(m.indices.end(), {a, b, c});
      }
      if (r != rings - 1) {
        m.indices.insert(m.indices.end(), {b, d, c});
      }
    }
  m.compute_bounds();
  return m;
}

MeshData make_plane() {
  MeshData m;
  // A 10 x 10 plane split in 10 x 10 cells, so fog and lighting interpolate well.
  const int n = 10;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float x0 = -5.0f + float(i), z0 = -5.0f + float(j);
      m.add_quad({x0, 0, z0}, {x0, 0, z0 + 1}, {x0 + 1, 0, z0 + 1}, {x0 + 1, 0, z0}, {0, 1, 0}, 0xffffffffu,
                 0);
    }
  m.compute_bounds();
  return m;
}

MeshData make_quad() {
  MeshData m;
  m.add_quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}, 0xffffffffu,
             0);
  m.compute_bounds();
  return m;
}

bool make_builtin_mesh(std::string_view name, MeshData& out) {
  if (name == "cube")
    out = make_cube();
  else if (name == "sphere")
    out = make_sphere();
  else if (name == "plane")
    out = make_plane();
  else if (name == "quad")
    out = make_quad();
  else
    return false;
  return true;
}

}  // namespace engine
