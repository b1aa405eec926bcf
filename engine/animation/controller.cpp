/*
 * Samples keyframe tracks at a time and looks up a controller's parameters and states. Both
 * samplers hold the end values outside the keys, and in between blend the two keys that segment()
 * finds. Lookups return the first match, or -1.
 */
#include "engine/animation/controller.h"

#include <algorithm>

namespace engine {
namespace {

std::size_t segment(const std::vector<float>& times, float t, float* u, Interpolation how) {
  // times.size() >= 2 and times.front() < t < times.back() here.
  std::size_t i =
      static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
  // upper_bound picks a strictly later key, so in sorted times the divisor is above zero even with
  // repeated keys. Times 0, 1, 3 at t = 2 give i = 1, f = 0.5.
  float f = (t - times[i]) / (times[i + 1] - times[i]);
  if (how == Interpolation::Smooth) f = f * f * (3 - 2 * f);
  *u = f;
  return i;
}

}  // namespace

Vec3 Vec3Track::sample(float t) const {
  // The track needs at least one key; a single key is answered here or on the next line.
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  float u;
  std::size_t i = segment(times, t, &u, interpolation);
  return lerp(values[i], values[i + 1], u);
}

Quat QuatTrack::sample(float t) const {
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  float u;
  std::size_t i = segment(times, t, &u, interpolation);
  return slerp(values[i], values[i + 1], u);
}

int Controller::parameter_index(int id) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

int Controller::state_index(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
