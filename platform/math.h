/*
 * Does vector, rotation and colour arithmetic by value; only the compound operators of Vec3 change
 * an object in place. Angles enter and leave in degrees and become radians just around the
 * trigonometric calls. Rotations are built by angle_axis, joined by multiplication and applied by
 * multiplying a Vec3; these formulas rely on unit length and do not check it. The stepping helpers
 * return the target itself once it is within reach, so repeated steps end exactly there.
 */
#pragma once
// Small value types shared by the game and the engine: vectors in world units
// (x sideways, y up, z forward), rotations as unit quaternions, RGBA colours.
// Header-only and dependency-free so every layer can use them.

#include <algorithm>
#include <cmath>

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float length_squared() const { return x * x + y * y + z * z; }
  // A vector shorter than 1e-6 gives zero instead of a division by almost nothing, so the result
  // has length 1 or 0.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-6f ? *this / l : Vec3{};
  }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: cross(right, up) is forward, and swapping the arguments flips the sign.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance beyond b.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Scalars use the standard library's lerp; <math.h> brings the same one in.
using std::lerp;

// Moves `current` toward `target` by at most `max_delta` units, never past it.
inline Vec3 move_towards(Vec3 current, Vec3 target, float max_delta) {
  Vec3 d = target - current;
  float l = d.length();
  if (l <= max_delta || l < 1e-9f) return target;
  return current + d / l * max_delta;
}
// Stepping from 0 toward 10 by 3 gives 3, 6, 9, then exactly 10.
inline float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

// Unit quaternion. Euler angles are degrees, applied in the order z, x, y
// (roll, then pitch, then yaw), as the scene files write them.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // The axis may have any length except zero. Half the angle is stored because applying a
  // quaternion uses it twice: 90 degrees about up gives (0, 0.707, 0, 0.707).
  static Quat angle_axis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // The right-hand factor of a product acts first, so z stands last here. to_euler() depends on
  // this order.
  static Quat euler(float x_deg, float y_deg, float z_deg) {
    return angle_axis(y_deg, Vec3::up()) * angle_axis(x_deg, Vec3::right()) *
           angle_axis(z_deg, Vec3::forward());
  }
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }

  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expanded form of q * v * inverse(q), valid for unit quaternions only. With 90 degrees about
  // up, forward becomes right: (0,0,1) + (1,0,0) + (0,0,-1).
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // The conjugate, which equals the inverse only at unit length.
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }
  constexpr bool operator==(const Quat&) const = default;

  // Euler angles in degrees, each in [0, 360), matching euler() above.
  Vec3 to_euler() const {
    float sinp = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN, so the pitch is
    // then set to 90 degrees with the sine's sign.
    float ex = std::fabs(sinp) >= 1.0f ? std::copysign(kPi / 2, sinp) : std::asin(sinp);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    auto wrap = [](float r) {
      float d = std::fmod(r * kRadToDeg, 360.0f);
      if (d < 0) d += 360.0f;
      // Angles a hair below a full turn become 0, so rounding noise around zero does not read as
      // almost 360. A pitch of -30 reads 330.
      if (d >= 359.9995f) d = 0;
      return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
};

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Angle in degrees between two rotations.
inline float angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps acos in its
  // domain.
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

inline Quat slerp(Quat a, Quat b, float t) {
  float d = dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations would divide by a sine close to 0 below, so they are blended linearly
  // and rescaled to unit length.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    float l = std::sqrt(dot(r, r));
    return {r.x / l, r.y / l, r.z / l, r.w / l};
  }
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Turns `from` toward `to` by at most `max_degrees`, never past it.
inline Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  float a = angle(from, to);
  if (a <= max_degrees || a < 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return slerp(from, to, max_degrees / a);
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  // Channels run from 0 to 255 and are not clamped; 51 becomes 0.2.
  static constexpr Color rgba8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  constexpr bool operator==(const Color&) const = default;
};

constexpr Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
