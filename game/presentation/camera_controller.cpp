#include "game/presentation/camera_controller.h"

#include "game/ui/comfort_settings.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

bool CameraController::Shaketrue = false;

namespace {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The rotation whose forward axis is `dir` with `up` as near to up as it gets.
// False when `dir` is zero or parallel to `up`.
bool look_rotation(Vec3 dir, Vec3 up, Quat* out) {
  Vec3 f = dir.normalized();
  Vec3 r = cross(up, f);
  // A normalised direction has squared length 1, so 0.5 separates it from zero; the cross product
  // vanishes when dir is parallel to up. Both are caught before r is normalised.
  if (f.length_squared() < 0.5f || r.length_squared() < 1e-12f) return false;
  r = r.normalized();
  Vec3 u = cross(f, r);
  // Columns r, u, f of the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // The branch is picked so that the divisor s stays well away from zero. A half turn about y has
  // trace -1 and m11 as its largest entry, giving s = 4 and y = 1.
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  *out = q;
  return true;
}

Quat nlerp(Quat a, Quat b, float t) {
  // q and -q are the same rotation; flipping one takes the shorter way round.
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)};
  float l = std::sqrt(dot(q, q));
  return l > 1e-9f ? Quat{q.x / l, q.y / l, q.z / l, q.w / l} : a;
}

}  // namespace

void CameraController::reflect(Reflector& r) {
  r.value("objectToFollow", objectToFollow);
  r.value("offset", offset);
  r.value("followSpeed", followSpeed);
  r.value("lookSpeed", lookSpeed);
  r.value("shakeDuration", shakeDuration);
  r.value("shakeAmount", shakeAmount);
  r.value("decreaseFactor", decreaseFactor);
  r.value("_originalPos", _originalPos);
  r.value("_originalShakeDuration", _originalShakeDuration);
  r.method("MoveToTarget", &CameraController::MoveToTarget);
  r.method("LookAtTarget", &CameraController::LookAtTarget);
}

void CameraController::Shakecamera() { Shaketrue = true; }

void CameraController::start() {
  _originalPos = transform().local_position();
  _originalShakeDuration = shakeDuration;
}

void CameraController::fixed_update() {
  if (objectToFollow) MoveToTarget();
}

// The shake jolts the camera around the place it follows, so a death is seen
// where it happens. (Around the place it stood at the start, as a camera
// without a parent would, it flew back to the level's start and returned.)
// A camera that follows nothing shakes around where it stood at start.
void CameraController::update() {
  if (!Shaketrue) return;
  const float dt = game_time::delta_time();
  Transform& t = transform();
  const bool following = static_cast<bool>(objectToFollow);
  const Vec3 centre = following ? objectToFollow->transform().position() + offset : _originalPos;
  const Vec3 now = following ? t.position() : t.local_position();
  auto place = [&](Vec3 p) { following ? t.set_position(p) : t.set_local_position(p); };
  // With reduced motion a death does not shake the view: the shake ends at once.
  if (shakeDuration > 0 && !comfort::reduce_motion()) {
    Vec3 jolt = centre + rng::inside_unit_sphere() * shakeAmount;
    place(lerp(now, jolt, clamp01(dt * 3)));
    shakeDuration -= dt * decreaseFactor;
  } else {
    shakeDuration = _originalShakeDuration;
    place(centre);
    Shaketrue = false;
  }
}

void CameraController::MoveToTarget() {
  if (!objectToFollow) return;
  Vec3 target = objectToFollow->transform().position() + offset;
  Transform& t = transform();
  // With followSpeed 5 and a 0.02 second step the camera closes 10% of the gap; the clamp stops it
  // overshooting.
  t.set_position(lerp(t.position(), target, clamp01(followSpeed * game_time::fixed_delta_time())));
}

void CameraController::LookAtTarget() {
  if (!objectToFollow) return;
  Transform& t = transform();
  // Aims 3 units past the target along +z, the direction of the run.
  Vec3 dir = objectToFollow->transform().position() - t.position() + Vec3{0, 0, 3};
  Quat look;
  if (!look_rotation(dir, Vec3::up(), &look)) return;
  t.set_rotation(nlerp(t.rotation(), look, clamp01(lookSpeed * game_time::delta_time())));
}
