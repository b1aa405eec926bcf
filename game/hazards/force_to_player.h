#pragma once
// A floating rock: when the character passes under it (into the sphere
// trigger that the rock puts on the floor's centre line below itself) it is
// thrown once at the point distZ units ahead of the character, with the
// "Astroid" sound and a burst, and its path follower stops. reSpawnTime seconds
// later, or at once when the character dies, it is back home, kinematic.
//
// Scene-set: explosionObj (a template with a particle effect), reSpawnTime,
// distZ, the rock's rigid body (kinematic in the scene) and sphere trigger,
// the scene object "Astroid" with an audio source, and optionally a
// FollowScript on the rock or an ancestor.

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/physics.h"

class FollowScript;

class ForceToPlayer : public Component {
  GR_COMPONENT(ForceToPlayer)
 public:
  ForceToPlayer();
  ~ForceToPlayer() override;
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_enter(const Contact& other) override;

  // Home, armed; also the "SetDefaultPos" timer.
  void SetDefaultPos();
  // Shows the burst (one live copy, reused).
  void Explode();

  TemplateRef explosionObj;
  float reSpawnTime = 5;  // seconds
  float distZ = 30;       // units ahead of the character

 private:
  ObjectRef _explosion;
  ComponentRef<FollowScript> _followScrp;
  ComponentRef<AudioSource> _audio;
  bool _isAddForce = false;
  Vec3 _pos{};
  Quat _rot{};
  ComponentRef<Rigidbody> _rb;
  ComponentRef<SphereCollider> _spCollider;
};
