/*
 * Casts a ray from the head to the character in each contact step and sets the line, the running
 * speed and the pull by what it meets first. _forceTime and _forceAddable carry the pull's rhythm
 * between steps: the countdown arms the flag, and the next step with clear sight spends it.
 */
#include "game/hazards/line_controller.h"

#include "game/pickups/super_boot.h"
#include "game/player/player_controller.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
constexpr float kHeldSpeed = 20, kFreeSpeed = 30;  // fixed speeds, whatever the level's own
constexpr float kRayLength = 500;
// Zero counts as positive, so each axis of the pull gets a direction.
float sign_of(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace

void LineController::reflect(Reflector& r) {
  r.value("_lineRenderer", _lineRenderer);
  r.value("_hit", _hit);
  r.value("_forceAddable", _forceAddable);
  r.value("_forceTime", _forceTime);
  r.value("_minTime", _minTime);
  r.value("_maxTime", _maxTime);
  r.value("_minForce", _minForce);
  r.value("_maxForce", _maxForce);
}

void LineController::start() {
  _lineRenderer = get_component<LineRenderer>();
  if (_lineRenderer) {
    _lineRenderer->width = 0.5f;
    _lineRenderer->end_width = 0.1f;
  }
  _forceTime = rng::range_float(_minTime, _maxTime);
}

void LineController::on_trigger_stay(const Contact& other) {
  // Returning here leaves speed, line and countdown as the last step set them; on_trigger_exit has
  // no such test, so leaving still resets speed and line.
  if (other.tag != "Player" || !other.object || SuperBoot::SuperBootIsActive) return;
  GameObject& character = *other.object;
  const Vec3 head = transform().position();
  const Vec3 target = character.transform().position();
  const Vec3 d = target - head;
  RaycastHit hit;
  // The ray runs along the offset to the character, so an obstacle in between is met first and
  // ends in the last branch below.
  const bool any = physics::raycast(head, d, kRayLength, &hit);
  _hit = {any && hit.object ? hit.object->ref() : ObjectRef{}, hit.point, hit.distance};
  if (!any) {
    // Only a ray that meets nothing restarts the countdown; behind an obstacle it goes on running.
    _forceTime = rng::range_float(_minTime, _maxTime);
    SetSpeed(character, kFreeSpeed);
    HideLine();
  } else if (hit.object && hit.object->compare_tag("Player")) {
    if (_lineRenderer) {
      _lineRenderer->visible = true;
      _lineRenderer->points = {head, target};
    }
    SetSpeed(character, kHeldSpeed);
    // The flag stays set while sight is blocked, so a pull that fell due behind an obstacle comes
    // at the first clear step.
    if (_forceAddable) {
      Pull(character, d);
      _forceAddable = false;
    }
  } else {
    SetSpeed(character, kFreeSpeed);
    HideLine();
  }
  // Runs after the pull, so a flag armed here takes effect in the next step at the earliest.
  _forceTime -= game_time::delta_time();
  if (_forceTime < 0) {
    _forceAddable = true;
    _forceTime = rng::range_float(_minTime, _maxTime);
  }
}

void LineController::on_trigger_exit(const Contact& other) {
  if (other.tag != "Player" || !other.object) return;
  SetSpeed(*other.object, kFreeSpeed);
  HideLine();
}

void LineController::SetSpeed(GameObject& character, float speed) {
  if (auto* pc = character.get_component<PlayerController>()) pc->PlayerSpeed = speed;
}

void LineController::HideLine() {
  if (!_lineRenderer) return;
  _lineRenderer->visible = false;
  _lineRenderer->points.clear();
}

// `d` points from the head to the character, so the negated signs pull back. Only its signs
// matter, not its length: with all three draws at 4, d = (2, -1, 40) gives (-8, 8, -600).
void LineController::Pull(GameObject& character, Vec3 d) {
  const float r1 = rng::range_float(_minForce, _maxForce);
  const float r2 = rng::range_float(_minForce, _maxForce);
  const float r3 = rng::range_float(_minForce, _maxForce);
  if (auto* body = character.get_component<Rigidbody>())
    body->add_force({-r1 * sign_of(d.x), -2 * r2 * sign_of(d.y), -150 * r3 * sign_of(d.z)},
                    ForceMode::Impulse);
}
