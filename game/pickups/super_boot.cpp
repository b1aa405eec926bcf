#include "game/pickups/super_boot.h"

#include <string>

#include "game/pickups/pickup_sound.h"
#include "game/player/player_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"

template struct ComponentRef<PlayerController>;

SuperBoot::SuperBoot() = default;
SuperBoot::~SuperBoot() = default;

void SuperBoot::reflect(Reflector& r) {
  r.value("Player", Player);
  r.value("PC", PC);
  r.value("trailMaterials", trailMaterials);
  r.value("SuperBootDuration", SuperBootDuration);
  r.value("TrailCloseDuration", TrailCloseDuration);
  r.value("powerUpClip", powerUpClip);
  r.value("_trail", _trail);
  r.value("_audio", _audio);
  r.value("_constantSpeed", _constantSpeed);
  r.method("SuperBootsOpen", &SuperBoot::SuperBootsOpen);
  r.method("SuperBootsClose", &SuperBoot::SuperBootsClose);
  r.method("TrailClose", &SuperBoot::TrailClose);
}

void SuperBoot::awake() {
  if (Player) _trail = Player->get_component<TrailRenderer>();
  _audio = find_pickup_sound();
  // The trail shows only during a boost.
  if (!SuperBootIsActive) ShowTrail(false);
}

void SuperBoot::on_trigger_enter(const Contact& other) {
  if (other.tag == "Player") SuperBootsOpen();
}

void SuperBoot::SuperBootsOpen() {
  play_pickup_sound(_audio, powerUpClip);
  game_object().set_active(false);
  cancel_invoke("SuperBootsClose");
  // A closing boost still pending from an earlier touch would otherwise drop
  // the flag and the trail in the middle of this one.
  cancel_invoke("TrailClose");

  const std::string name = settings::get_string("characterName");
  const size_t material = name == "Grumlet Cyclopes" ? 0 : name == "Grumlet Fiery" ? 1 : 2;
  if (_trail && material < trailMaterials.size()) _trail->color = trailMaterials[material];

  if (PC) {
    _constantSpeed = PC->PlayerSpeed;
    PC->PlayerSpeed *= 3;
  }
  ShowTrail(true);
  SuperBootIsActive = true;
  invoke("SuperBootsClose", SuperBootDuration);
}

void SuperBoot::SuperBootsClose() {
  game_object().set_active(true);
  if (PC) PC->PlayerSpeed = _constantSpeed;
  invoke("TrailClose", TrailCloseDuration);
}

void SuperBoot::TrailClose() {
  ShowTrail(false);
  SuperBootIsActive = false;
}

void SuperBoot::ShowTrail(bool on) {
  if (!_trail) return;
  // Cleared both ways: a ribbon shown again must not reach back to where the
  // last boost ended.
  _trail->clear();
  _trail->emitting = on;
  _trail->set_enabled(on);
}
