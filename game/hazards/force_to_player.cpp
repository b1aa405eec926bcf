/*
 * Holds the rock's cycle of armed, thrown and home again. _isAddForce marks the thrown state:
 * on_trigger_enter sets it and ignores further entries until SetDefaultPos clears it. The path
 * follower is off for just that time, since it would otherwise keep moving the rock along its
 * path.
 */
#include "game/hazards/force_to_player.h"

#include "game/hazards/follow_script.h"
#include "game/progression/game_controller.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"

// Defined here, where FollowScript is a complete type; the header only declares it by name.
ForceToPlayer::ForceToPlayer() = default;
ForceToPlayer::~ForceToPlayer() = default;

void ForceToPlayer::reflect(Reflector& r) {
  r.value("explosionObj", explosionObj);
  r.value("reSpawnTime", reSpawnTime);
  r.value("distZ", distZ);
  r.value("_explosion", _explosion);
  r.value("_followScrp", _followScrp);
  r.value("_audio", _audio);
  r.value("_isAddForce", _isAddForce);
  r.value("_pos", _pos);
  r.value("_rot", _rot);
  r.value("_rb", _rb);
  r.value("_spCollider", _spCollider);
  r.method("SetDefaultPos", &ForceToPlayer::SetDefaultPos);
  r.method("Explode", &ForceToPlayer::Explode);
}

void ForceToPlayer::awake() {
  _spCollider = get_component<SphereCollider>();
  if (GameObject* sound = scene::find_including_inactive("Astroid"))
    _audio = sound->get_component<AudioSource>();
  // start derives the trigger's centre from this position, so it must be stored by then.
  _pos = transform().position();
  _rot = transform().rotation();
}

void ForceToPlayer::start() {
  // Below the rock on the floor's centre line (for a rock neither turned nor scaled).
  if (_spCollider) _spCollider->set_center({-_pos.x, -_pos.y, 0});
  // Begins at the rock itself and climbs, so the nearest follower wins.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* follower = t->game_object().get_component<FollowScript>()) {
      _followScrp = follower;
      break;
    }
  }
  _rb = get_component<Rigidbody>();
}

void ForceToPlayer::update() {
  if (!GameController::IsGameOver) return;
  SetDefaultPos();
  // Without this, a timer from before the death could send home a rock thrown after the respawn.
  cancel_invoke("SetDefaultPos");
}

void ForceToPlayer::SetDefaultPos() {
  transform().set_position(_pos);
  transform().set_rotation(_rot);
  if (_followScrp && !_followScrp->enabled()) _followScrp->set_enabled(true);
  if (_explosion) scene::destroy(_explosion.get());
  // An empty reference makes the next Explode create a new burst.
  _explosion = {};
  if (_rb) _rb->set_kinematic(true);
  _isAddForce = false;
}

void ForceToPlayer::on_trigger_enter(const Contact& other) {
  if (other.tag != "Player" || !other.object || _isAddForce) return;
  if (_rb && _rb->is_kinematic()) {
    if (_audio && !_audio->is_playing()) _audio->play();
    // Must precede add_force, which has no effect on a kinematic body.
    _rb->set_kinematic(false);
  }
  // With distZ 30, a character at (0, 1, 20) and a rock at (0, 11, 30), the aim is (0, -10, 20).
  // Halving y flattens the throw, and `a` shifts x by -1, 0 or 1.
  const Vec3 aim = other.object->transform().position() + Vec3{0, 0, distZ} - transform().position();
  const int a = rng::range_int(-1, 2);
  const Vec3 v{aim.x + static_cast<float>(a), aim.y * 0.5f, aim.z};
  const int b = rng::range_int(1, 4);
  // `b` is 1, 2 or 3, so the factor is 1.5, 2.5 or 3.5; with 2.5 the example above becomes (2.5a,
  // -12.5, 50).
  if (_rb) _rb->add_force(v * (static_cast<float>(b) + 0.5f), ForceMode::Impulse);
  Explode();
  if (_followScrp && _followScrp->enabled()) _followScrp->set_enabled(false);
  _isAddForce = true;
  invoke("SetDefaultPos", reSpawnTime);
}

// Without a template there is no burst and the throw goes on; a live burst is played again instead
// of being copied.
void ForceToPlayer::Explode() {
  if (!_explosion && explosionObj)
    if (GameObject* burst =
            scene::instantiate(explosionObj, transform().position(), Quat::identity(), &game_object()))
      _explosion = burst->ref();
  if (!_explosion) return;
  if (auto* effect = _explosion->get_component_in_children<ParticleSystem>()) effect->play();
}
