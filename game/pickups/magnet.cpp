/*
 * Runs the magnet effect from a touch until its timer or the shared MagnetOff flag ends it. The
 * scene objects are looked up once in awake, and each use tolerates a failed lookup.
 */
#include "game/pickups/magnet.h"

#include "game/pickups/pickup_sound.h"
#include "platform/scene.h"

void Magnet::reflect(Reflector& r) {
  r.value("_magnetTime", _magnetTime);
  r.value("powerUpClip", powerUpClip);
  r.value("_magnetEffect", _magnetEffect);
  r.value("_audio", _audio);
  r.value("_bigCol", _bigCol);
  r.value("_tempMagnet", _tempMagnet);
  r.method("MagnetOn", &Magnet::MagnetOn);
  r.method("MagnetOFF", &Magnet::MagnetOFF);
  r.method("SetActive", &Magnet::SetActive);
}

void Magnet::awake() {
  if (GameObject* o = scene::find("MagnetParticle (1)")) _magnetEffect = o->get_component<ParticleSystem>();
  _bigCol = scene::find("BigCollider");
  _tempMagnet = scene::find("TempMagnet");
  _audio = find_pickup_sound();
}

void Magnet::start() {
  SetBigSphere(false);
  SetDisplay(false);
}

void Magnet::update() {
  // While the flag stays set this repeats each frame, which is harmless because switching off
  // twice changes nothing more.
  if (MagnetOff) MagnetOFF();
}

void Magnet::on_trigger_enter(const Contact& other) {
  if (other.tag != "Player") return;
  MagnetOn();
  if (_magnetEffect) _magnetEffect->play();
  game_object().set_active(false);
  // The touched object is inactive by now, so its return and the end of the effect both depend on
  // timers that run regardless.
  invoke("SetActive", 2);
}

void Magnet::MagnetOn() {
  // Cleared first, or the next update would end the effect at once.
  MagnetOff = false;
  play_pickup_sound(_audio, powerUpClip);
  SetBigSphere(true);
  SetDisplay(true);
  invoke("MagnetOFF", _magnetTime);
}

void Magnet::MagnetOFF() {
  MagnetOff = true;
  if (_magnetEffect) {
    _magnetEffect->clear();
    _magnetEffect->stop();
  }
  SetBigSphere(false);
  SetDisplay(false);
  // After an early end, a timer left pending would cut short a later effect.
  cancel_invoke("MagnetOFF");
}

void Magnet::SetActive() { game_object().set_active(true); }

void Magnet::SetBigSphere(bool on) {
  if (!_bigCol) return;
  if (auto* sphere = _bigCol->get_component<SphereCollider>()) sphere->set_enabled(on);
}

void Magnet::SetDisplay(bool on) {
  if (!_tempMagnet) return;
  if (auto* renderer = _tempMagnet->get_component<MeshRenderer>()) renderer->set_visible(on);
}
