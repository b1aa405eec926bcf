#pragma once
// A creature that chases the character while it is inside the creature's
// trigger: each physics step of contact it is pushed toward the character,
// turned to face it, and throws the character up when closer than closeDist.
// It waits kinematic at home and goes back there, kinematic again, reSpawnTime
// seconds after a step of contact or at once when the character dies. Under the
// super boot it does nothing.
//
// The charge comes with a warning: while the creature waits at home and the
// running character is less than windUpLead seconds of its running from the
// trigger's reach, the creature winds up: the "WindUp" bool of its animator
// (its crouch), its mark shown and, once, its growl.
//
// Scene-set: reSpawnTime, speed, closeDist, forcePowY, windUpLead, windUpMark
// (an object shown during the wind-up, normally a child), the creature's rigid
// body (kinematic in the scene) and its trigger (a sphere or a box); optionally
// an Animator and an AudioSource (the growl) on the same object.

#include "platform/component.h"
#include "platform/physics.h"

class DinoController : public Component {
  GR_COMPONENT(DinoController)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_stay(const Contact& other) override;

  // Home, kinematic; also the "SetDefaultPos" timer.
  void SetDefaultPos();

  float reSpawnTime = 50;   // seconds
  float speed = 0.4f;       // chase impulse per unit of distance, per step
  float closeDist = 1;      // units
  float forcePowY = 35;     // upward impulse of a throw
  float windUpLead = 0.5f;  // seconds of the character's running before the trigger
  ObjectRef windUpMark;

 private:
  // How far from the creature its trigger reaches (units).
  float TriggerReach() const;
  void UpdateWindUp();
  void SetWindUp(bool on);

  Vec3 _pos{};
  Quat _rot{};
  ComponentRef<Rigidbody> _rb;
  ObjectRef _player;     // the object tagged "Player"
  bool _windUp = false;  // winding up for a charge
};
