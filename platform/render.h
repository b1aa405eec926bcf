#pragma once
// What the world shows: camera, light and environment, mesh renderers, lines,
// trails and particle effects. Headless runs keep all this state without drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"

// The scene's camera (perspective). The first enabled camera on an active object renders.
class Camera : public Component {
  GR_COMPONENT(Camera)
 public:
  void reflect(Reflector& r) override;
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f, far_clip = 1000;
  Color background{0.5f, 0.75f, 0.95f, 1};  // sky colour; fog fades into it
  // The distant layer (renderers marked `distant`): scenery far beyond the
  // world's fog, drawn behind everything else out to distant_clip and fading
  // into the sky from distant_fog_start to distant_fog_end (units from the camera).
  float distant_clip = 20000;
  float distant_fog_start = 200, distant_fog_end = 16000;
};

// The one directional light (it shines along its object's forward axis) and the
// scene's ambient light and fog.
class Light : public Component {
  GR_COMPONENT(Light)
 public:
  void reflect(Reflector& r) override;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  bool fog = true;
  float fog_start = 60, fog_end = 220;  // units from the camera
};

// How a renderer's surface is finished. `Danger` is the one look of everything
// that kills: dark diagonal bands fixed to the object (so they turn and travel
// with it, and read without colour) and a warm glowing rim. Nothing safe wears it.
enum class SurfaceMaterial { Plain, Danger };

// Draws a mesh: "cube", "sphere", "plane", "quad", or a voxel model by asset path
// ("models/star.json"), tinted by the material colour "_Color".
class MeshRenderer : public Component {
  GR_COMPONENT(MeshRenderer)
 public:
  void reflect(Reflector& r) override;

  const std::string& mesh() const { return mesh_; }
  void set_mesh(std::string mesh) { mesh_ = std::move(mesh); }
  bool visible() const { return visible_; }
  void set_visible(bool v) { visible_ = v; }
  // Only the property "_Color" exists; other names are ignored (and read white).
  Color get_color(std::string_view property = "_Color") const;
  void set_color(std::string_view property, Color c);
  void set_color(Color c) { color_ = c; }
  // A soft round shadow on the collider below (found by a ray cast straight
  // down, up to 8 units), fading as the object rises.
  bool cast_shadow = false;
  // How far below the shadow still reaches (units): a falling object's mark
  // shows on the ground long before it lands, darkening as it nears.
  float shadow_reach = 8;
  SurfaceMaterial material = SurfaceMaterial::Plain;
  // Drawn in the camera's distant layer (see Camera): behind the world, never
  // over it, with the layer's own range and fog. Opaque; no shadow.
  bool distant = false;

 private:
  std::string mesh_ = "cube";
  Color color_{1, 1, 1, 1};
  bool visible_ = true;
};

// A polyline in world space. Its width goes evenly from `width` at the first
// point to `end_width` at the last (a negative end_width: `width` all along).
class LineRenderer : public Component {
  GR_COMPONENT(LineRenderer)
 public:
  void reflect(Reflector& r) override;
  std::vector<Vec3> points;
  float width = 0.1f;
  float end_width = -1;
  Color color{1, 1, 1, 1};
  bool visible = true;
};

// A ribbon behind a moving object: points older than `time` seconds fade away.
// A new point is added once the object has moved `min_vertex_distance` from the
// last one; the ribbon's head always reaches the object's current position.
class TrailRenderer : public Component {
  GR_COMPONENT(TrailRenderer)
 public:
  void reflect(Reflector& r) override;
  void late_update() override;  // ages points and adds the object's position while emitting
  // A trail starts afresh when its object comes back: a pooled projectile sent
  // out again draws no streak from where it was put away.
  void on_disable() override { clear(); }
  void clear() {
    points_.clear();
    clock_ = 0;
  }
  float time = 0.5f;
  float width = 0.5f;
  Color color{1, 1, 1, 1};
  bool emitting = true;
  float min_vertex_distance = 0.1f;  // units
  struct Point {
    Vec3 position;
    double born;  // on the trail's own clock
  };
  const std::vector<Point>& points() const { return points_; }
  // Game seconds since the point was laid.
  float age_of(const Point& p) const { return static_cast<float>(clock_ - p.born); }

 private:
  std::vector<Point> points_;
  double clock_ = 0;  // game seconds the trail has lived since it was last cleared
};

// Particle effects: a burst of `burst` particles at play(), and/or `rate`
// particles per second while playing (looping). Particles start at the object,
// fly out at `speed` in random directions, fall with `gravity` and live `lifetime` s.
class ParticleSystem : public Component {
  GR_COMPONENT(ParticleSystem)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;  // plays when play_on_awake is set
  void update() override;     // emits and moves particles (headless runs too)

  // Starts emitting: the burst at once, then `rate` per second. Calling it again
  // while playing restarts the emission with a new burst.
  void play();
  void stop();   // no new particles; live ones finish
  void clear();  // removes live particles
  // From play() until stop(), or until a non-looping effect's duration is over
  // and its last particle has died.
  bool is_playing() const { return playing_; }

  bool play_on_awake = false;
  bool looping = false;
  int burst = 20;
  float rate = 0;      // particles per second while playing
  float duration = 1;  // seconds a non-looping effect keeps emitting
  Color color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};
  float size = 0.2f;
  float speed = 3;
  float lifetime = 1;
  float gravity = 0;  // units per second squared, downward

  struct Particle {
    Vec3 position, velocity;
    float age;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  void emit(int count);
  bool playing_ = false;
  bool emitting_ = false;
  float emit_time_ = 0, emit_accumulator_ = 0;
  uint32_t random_state_ = 0;  // the effect's own random source, so effects never shift the game's draws
  std::vector<Particle> particles_;
};

namespace drawing {

// Draws `object` `offset` (units, in its parent's axes) away from where it
// stands, easing back onto its place over `seconds` of game time: a move the
// rules make at once (a lane step) is seen as a quick slide. Only the drawing
// moves: its position, its contacts and what a dump's "position" says stay
// where the rules put them. A new slide starts from where the running one is
// drawn. Main thread, any phase.
void slide_from(Transform& object, Vec3 offset, float seconds);

// The stronger danger look for players who tell warm from cool colours poorly:
// every `Danger` surface is drawn in black and bright yellow bands with a black
// outline on each face, so it reads by its pattern and brightness alone. Off by
// default; takes effect from the next frame drawn.
void set_bold_danger(bool on);
bool bold_danger();

}  // namespace drawing
