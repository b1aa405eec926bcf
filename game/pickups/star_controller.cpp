/*
 * Spins a star, lets the magnet pull it and hides it for a while once collected. A touch by the
 * character runs the whole collection: burst, count, deactivation and a timer that ends in Active.
 * The pull only moves the star, so counting stays in on_trigger_enter. _explosion holds the burst
 * from Explode until Active or on_destroy removes it.
 */
#include "game/pickups/star_controller.h"

#include "game/presentation/audio_manager.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/saturating.h"
#include "game/progression/score_controller.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

void StarController::reflect(Reflector& r) {
  r.value("RotateAmount", RotateAmount);
  r.value("model", model);
  r.value("explosionObj", explosionObj);
  r.value("_explosion", _explosion);
  r.value("reSpawnTime", reSpawnTime);
  r.value("_target", _target);
  r.value("_stepTurnOf", _stepTurnOf);
  r.value("_stepTurn", _stepTurn);
  r.method("Explode", &StarController::Explode);
  r.method("Active", &StarController::Active);
}

void StarController::awake() { _target = scene::find_with_tag("Player"); }

void StarController::fixed_update() {
  if (RotateAmount == Vec3::zero()) return;
  // _stepTurnOf starts at zero and a zero RotateAmount has already returned, so the first spinning
  // step builds the turn. At 90 degrees per second and a 0.02 second step it is 1.8 degrees.
  if (!(RotateAmount == _stepTurnOf)) {
    _stepTurnOf = RotateAmount;
    _stepTurn = Quat::euler(RotateAmount * game_time::fixed_delta_time());
  }
  GameObject* spun = model.get();  // one look-up: every star turns every step
  Transform& t = spun ? spun->transform() : transform();
  t.set_local_rotation(t.local_rotation() * _stepTurn);
}

void StarController::on_trigger_enter(const Contact& other) {
  if (other.tag != "Player") return;
  Explode();
  GameController::StarCount = saturating_add(GameController::StarCount, 1);
  ScoreController::GoldTemp = GameController::StarCount;
  game_object().set_active(false);
  // The timer is set on an object that is already inactive; the star comes back only if it still
  // fires.
  invoke("Active", reSpawnTime);
}

void StarController::on_trigger_stay(const Contact& other) {
  if (other.tag != "BigCollider" || !_target) return;
  // The pull moves the star itself; the character's own collider then collects it.
  Transform& t = transform();
  const Vec3 goal = _target->transform().position();
  // With a 0.02 second step the star covers at most 1.2 units, and move_towards stops at the goal
  // instead of passing it.
  if (distance(t.position(), goal) > 0)
    t.set_position(move_towards(t.position(), goal, Speed * game_time::fixed_delta_time()));
}

void StarController::on_destroy() {
  if (_explosion) scene::destroy(_explosion.get());
}

void StarController::Explode() {
  Transform& t = transform();
  if (explosionObj) {
    GameObject* fx = scene::instantiate(explosionObj, t.position(), Quat::identity(), nullptr);
    _explosion = fx;
    if (auto* ps = fx->get_component_in_children<ParticleSystem>()) ps->play();
  }
  if (ThemeController::Control && ThemeController::ThemeFlag)
    if (auto* sounds = scene::find_first<AudioManager>()) sounds->SoundPlay("Coin");
}

void StarController::Active() {
  game_object().set_active(true);
  if (_explosion) scene::destroy(_explosion.get());
}
