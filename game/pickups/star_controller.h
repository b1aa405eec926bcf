#pragma once
// A star: the gold of the game. Spins in place; touched by the character it
// bursts, plays "Coin", counts one star for the current life and is gone for
// reSpawnTime seconds; inside the magnet's big sphere it flies to the character.
//
// On the star template that the level generator copies under "StarsParent".
// Scene-set: RotateAmount, explosionObj (a template with a ParticleSystem),
// optionally reSpawnTime and model, and a trigger collider on the star. The scene needs
// an object tagged "Player" when a star is created, and an AudioManager.
// Units: degrees per second, seconds of game time, units per second.

#include "platform/component.h"

class StarController : public Component {
  GR_COMPONENT(StarController)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void fixed_update() override;
  void on_trigger_enter(const Contact& other) override;
  void on_trigger_stay(const Contact& other) override;
  // A star cleared away while collected takes its burst with it.
  void on_destroy() override;

  // The collection burst at the star, and the coin sound while sound is on.
  void Explode();
  // Brings a collected star back where it was; the "Active" timer.
  void Active();

  Vec3 RotateAmount{};  // spin about the star's own axes, degrees per second
  // The part of the star that spins (a child holding its mesh); empty: the star
  // itself. A spinning child leaves the star's trigger still, so a level of 300
  // stars gives the physics world nothing to update while they only turn.
  ObjectRef model;
  TemplateRef explosionObj;           // the collection effect
  float reSpawnTime = 2;              // seconds until a collected star comes back
  static constexpr float Speed = 60;  // magnet pull, units per second

 private:
  ObjectRef _explosion;  // the live effect of the last collection
  ObjectRef _target;     // the character
  // The turn of one physics step, worked out again when RotateAmount changes.
  Vec3 _stepTurnOf{};
  Quat _stepTurn{};
};
