#pragma once
// A fire emitter: while the character is inside its trigger and has not yet
// passed it, it fires projectiles that fly back along the floor, every 0.1 to
// 1.1 seconds of contact. Its twenty projectiles (ten bomb cubes, fired one
// time in five, and ten normal ones) are made once at start, at the scene
// root, and reused; they go with the emitter when it is destroyed, so a level's
// clearing leaves none behind. It holds its fire while the character is dead
// or out of play, and takes back every projectile in flight when the character
// dies or is put back to run again, so none can reach it on the start screen
// or just after a respawn, a restart or a continue.
//
// Scene-set: fireBombCube, fireNormalCube (templates carrying fireCubes and a
// rigid body), the emitter's trigger.

#include <vector>

#include "platform/component.h"

class FireCube : public Component {
  GR_COMPONENT(FireCube)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;
  void on_trigger_stay(const Contact& other) override;
  void on_destroy() override;

  // One shot; false when the chosen pool has no idle projectile.
  bool Fire();
  // An idle projectile of the pool drawn (bomb one time in five), or null.
  GameObject* GetNotActiveCube();

  static constexpr float MinTime = 1, MaxTime = 11;  // tenths of a second between shots
  static constexpr int kPoolSize = 10;

  TemplateRef fireBombCube;
  TemplateRef fireNormalCube;

 private:
  static float DrawFireTime();
  // Every projectile in flight back to its pool.
  void RecallProjectiles();

  float _fireTime = 0;
  int _putBackSeen = 0;  // PlayerController::PutBackCount as last seen
  std::vector<ObjectRef> _fireBombCubes;
  std::vector<ObjectRef> _fireNormalCubes;
};
