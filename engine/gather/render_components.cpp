// Component logic of platform/render.h: reflection, trail ageing and particle
// simulation. This runs in headless runs too; only drawing needs a window.

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

void Camera::reflect(Reflector& r) {
  r.value("field_of_view", field_of_view);
  r.value("near_clip", near_clip);
  r.value("far_clip", far_clip);
  r.value("background", background);
  r.value("distant_clip", distant_clip);
  r.value("distant_fog_start", distant_fog_start);
  r.value("distant_fog_end", distant_fog_end);
}

void Light::reflect(Reflector& r) {
  r.value("color", color);
  r.value("intensity", intensity);
  r.value("ambient", ambient);
  r.value("fog", fog);
  r.value("fog_start", fog_start);
  r.value("fog_end", fog_end);
}

void MeshRenderer::reflect(Reflector& r) {
  r.value("mesh", mesh_);
  r.value("visible", visible_);
  r.value("color", color_);
  r.value("cast_shadow", cast_shadow);
  r.value("shadow_reach", shadow_reach);
  r.value("material", material, {"Plain", "Danger"});
  r.value("distant", distant);
}

Color MeshRenderer::get_color(std::string_view property) const {
  return property == "_Color" ? color_ : Color{1, 1, 1, 1};
}

void MeshRenderer::set_color(std::string_view property, Color c) {
  if (property == "_Color") color_ = c;
}

void LineRenderer::reflect(Reflector& r) {
  r.value("points", points);
  r.value("width", width);
  r.value("end_width", end_width);
  r.value("color", color);
  r.value("visible", visible);
}

void TrailRenderer::reflect(Reflector& r) {
  r.value("time", time);
  r.value("width", width);
  r.value("color", color);
  r.value("emitting", emitting);
  r.value("min_vertex_distance", min_vertex_distance);
}

void TrailRenderer::late_update() {
  // One clock ages every point: a fast object's trail holds dozens of them.
  clock_ += game_time::delta_time();
  // Points are kept oldest first, so the expired ones are a prefix.
  auto alive =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return age_of(p) <= time; });
  points_.erase(points_.begin(), alive);
  if (!emitting) return;
  Vec3 here = transform().position();
  if (points_.empty() || distance(points_.back().position, here) >= min_vertex_distance)
    points_.push_back({here, clock_});
}

void ParticleSystem::reflect(Reflector& r) {
  r.value("play_on_awake", play_on_awake);
  r.value("looping", looping);
  r.value("burst", burst);
  r.value("rate", rate);
  r.value("duration", duration);
  r.value("color", color);
  r.value("end_color", end_color);
  r.value("size", size);
  r.value("speed", speed);
  r.value("lifetime", lifetime);
  r.value("gravity", gravity);
  r.value("playing", playing_);
}

void ParticleSystem::on_enable() {
  // A scene or template that says "playing": true starts playing here too.
  if (play_on_awake || (playing_ && !emitting_ && particles_.empty())) play();
}

void ParticleSystem::play() {
  playing_ = emitting_ = true;
  emit_time_ = 0;
  emit_accumulator_ = 0;
  emit(burst);
}

void ParticleSystem::stop() {
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

namespace {

// A tiny xorshift: effects draw from their own sequence so that a burst never
// changes what the game's seeded random source gives the level builder.
float next_unit(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return float(s >> 8) * (1.0f / 16777216.0f);
}

uint32_t next_effect_seed() {
  static uint32_t counter = 0x9e3779b9u;
  counter += 0x6d2b79f5u;
  uint32_t s = counter;
  s ^= s >> 15;
  s *= 0x2c1b3c6du;
  return s ? s : 1;
}

}  // namespace

void ParticleSystem::emit(int count) {
  constexpr size_t kMaxParticles = 2000;  // a runaway rate must not eat memory
  if (random_state_ == 0) random_state_ = next_effect_seed();
  Vec3 origin = transform().position();
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    // A uniform direction on the sphere: uniform height, uniform angle.
    float z = next_unit(random_state_) * 2 - 1;
    float a = next_unit(random_state_) * 2 * kPi;
    float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 dir{rxy * std::cos(a), rxy * std::sin(a), z};
    particles_.push_back({origin, dir * speed, 0});
  }
}

void ParticleSystem::update() {
  float dt = game_time::delta_time();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });

  if (emitting_) {
    emit_time_ += dt;
    if (!looping && emit_time_ >= duration) {
      emitting_ = false;
    } else if (rate > 0) {
      emit_accumulator_ += rate * dt;
      int n = int(emit_accumulator_);
      emit_accumulator_ -= float(n);
      emit(n);
    }
    // A looping effect starts a new cycle (with its burst) every `duration`.
    if (looping && duration > 0 && emit_time_ >= duration) {
      emit_time_ = std::fmod(emit_time_, duration);
      emit(burst);
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

namespace drawing {
namespace {
bool g_bold_danger = false;
}  // namespace

void set_bold_danger(bool on) { g_bold_danger = on; }
bool bold_danger() { return g_bold_danger; }

void slide_from(Transform& object, Vec3 offset, float seconds) {
  engine::current_world().drawn_motion().slide(object, offset, seconds);
}

}  // namespace drawing
