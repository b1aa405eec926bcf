#pragma once
// A fire emitter's projectile: once fired it is driven back along the run by a
// steady force and returns to its pool (inactive, kinematic, at rest) after
// `distance` units, or when it hits the character or a "BarrierCube" part.
//
// Scene-set: distance, the projectile's rigid body, collider and tag.

#include "platform/component.h"
#include "platform/physics.h"

class fireCubes : public Component {
  GR_COMPONENT(fireCubes)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;
  void fixed_update() override;
  void on_collision_enter(const Contact& other) override;

  // Back to the pool.
  void SetPassive();

  float distance = 50;  // units flown back before it returns

 private:
  Vec3 _startPos{};
  ComponentRef<Rigidbody> _rb;
};
