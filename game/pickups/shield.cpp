#include "game/pickups/shield.h"

#include "game/pickups/pickup_sound.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
void show(const ComponentRef<MeshRenderer>& r, bool on) {
  if (r) r->set_visible(on);
}
}  // namespace

void Shield::reflect(Reflector& r) {
  r.value("shieldTime", shieldTime);
  r.value("animationSpeed", animationSpeed);
  r.value("powerUpClip", powerUpClip);
  r.value("playerShield", playerShield);
  r.value("LvlShield", LvlShield);
  r.value("audio", audio);
  r.value("targetPoint", targetPoint);
  r.method("ShieldON", &Shield::ShieldON);
  r.method("ShieldOFF", &Shield::ShieldOFF);
  r.method("SetRenderer", &Shield::SetRenderer);
  r.method("Animate", &Shield::Animate);
}

void Shield::awake() {
  if (GameObject* o = scene::find("PlayerShield")) playerShield = o->get_component<MeshRenderer>();
  // Looked up in this pickup's own tree rather than by the name
  // "LvlShield(Clone)": while a level is rebuilt the old level's pickup may
  // still bear that name, and the new pickup must switch its own display.
  LvlShield = game_object().get_component_in_children<MeshRenderer>(true);
  audio = find_pickup_sound();
}

void Shield::start() {
  const Vec3 p = transform().position();
  targetPoint = {p.x, 0.5f, p.z};
}

void Shield::update() {
  if (shieldOff) {
    show(LvlShield, true);
    ShieldOFF();
  }
  Animate();
}

void Shield::Animate() {
  Transform& t = transform();
  const Vec3 p = move_towards(t.position(), targetPoint, animationSpeed * game_time::delta_time());
  t.set_position(p);
  // move_towards lands exactly on the target, so the turn points compare exactly.
  if (p.y == 0.5f)
    targetPoint.y = 2;
  else if (p.y == 2.0f)
    targetPoint.y = 0.5f;
}

void Shield::on_trigger_enter(const Contact& other) {
  if (other.tag != "Player") return;
  ShieldON();
  show(LvlShield, false);
  invoke("SetRenderer", 2);
}

void Shield::ShieldON() {
  cancel_invoke("ShieldOFF");
  shieldOn = true;
  shieldOff = false;
  play_pickup_sound(audio, powerUpClip);
  show(playerShield, true);
  invoke("ShieldOFF", shieldTime);
}

void Shield::ShieldOFF() {
  shieldOn = false;
  shieldOff = true;
  show(playerShield, false);
  cancel_invoke("ShieldOFF");
}

void Shield::SetRenderer() { show(LvlShield, false); }
