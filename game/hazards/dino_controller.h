#pragma once
// A creature that chases the character while it is inside the creature's
// trigger: each physics step of contact it is pushed toward the character,
// turned to face it, and throws the character up when closer than closeDist.
// It waits kinematic at home and goes back there, kinematic again, reSpawnTime
// seconds after a step of contact or at once when the character dies. Under the
// super boot it does nothing.
//
// Scene-set: reSpawnTime, speed, closeDist, forcePowY, the creature's rigid
// body (kinematic in the scene) and its trigger.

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

  float reSpawnTime = 50;  // seconds
  float speed = 0.4f;      // chase impulse per unit of distance, per step
  float closeDist = 1;     // units
  float forcePowY = 35;    // upward impulse of a throw

 private:
  Vec3 _pos{};
  Quat _rot{};
  ComponentRef<Rigidbody> _rb;
};
