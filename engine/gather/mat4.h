#pragma once
// Column-major 4x4 matrices for the renderer (the layout GL uniforms and
// instance attributes expect).

#include <cmath>

#include "platform/math.h"

namespace engine {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Mat4 identity() { return {}; }

  static Mat4 translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
  }

  // Translate * rotate * scale: how a transform places its object.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
  }

  // Right-handed view space looking down -z, as GL expects; fov in degrees.
  static Mat4 perspective(float fov_y_deg, float aspect, float near_z, float far_z) {
    float f = 1.0f / std::tan(fov_y_deg * kDegToRad * 0.5f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (far_z + near_z) / (near_z - far_z);
    r.m[11] = -1;
    r.m[14] = 2 * far_z * near_z / (near_z - far_z);
    r.m[15] = 0;
    return r;
  }

  static Mat4 ortho(float left, float right, float bottom, float top, float near_z, float far_z) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (far_z - near_z);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(far_z + near_z) / (far_z - near_z);
    return r;
  }

  // The world is left-handed (x right, y up, z forward) and a camera turned by
  // `rot` looks along rot * +z; GL's view space looks down -z. Mirroring z maps
  // one onto the other (and flips triangle winding: front faces are clockwise).
  static Mat4 view(Vec3 eye, Quat rot) {
    Quat inv = rot.inverse();
    Vec3 rx = inv * Vec3{1, 0, 0}, ry = inv * Vec3{0, 1, 0}, rz = inv * Vec3{0, 0, 1};
    Mat4 r;
    r.m[0] = rx.x;
    r.m[4] = ry.x;
    r.m[8] = rz.x;
    r.m[1] = rx.y;
    r.m[5] = ry.y;
    r.m[9] = rz.y;
    r.m[2] = -rx.z;
    r.m[6] = -ry.z;
    r.m[10] = -rz.z;
    Vec3 e = inv * eye;
    r.m[12] = -e.x;
    r.m[13] = -e.y;
    r.m[14] = e.z;
    return r;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.m[c * 4 + row] = s;
      }
    return r;
  }

  Vec3 transform_point(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Homogeneous transform with the divide (for projections).
  Vec3 project_point(Vec3 p) const {
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    Vec3 r = transform_point(p);
    return w != 0 ? r / w : r;
  }
};

}  // namespace engine
