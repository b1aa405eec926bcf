#pragma once
// The camera rig: eases after the character each physics step and shakes at a
// death, around the point it follows.
//
// Scene-set: `objectToFollow` (the character; unset: no following), `offset`
// (world axes, units), `shakeDuration` (seconds at decreaseFactor 1), and any of
// `followSpeed`, `lookSpeed` (per second), `shakeAmount` (units),
// `decreaseFactor` other than the defaults. The follow works in world
// positions; so does the shake of a following camera (one that follows nothing
// shakes around its start place relative to its parent).

#include "platform/component.h"

class CameraController : public Component {
  GR_COMPONENT(CameraController)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void fixed_update() override;
  void update() override;

  // Starts a shake (from the next frame). Any phase.
  static void Shakecamera();
  // One follow step: closes followSpeed x step length of the distance to the
  // target point. Called each physics step.
  void MoveToTarget();
  // One turning step toward the followed object; not used by the rig itself.
  // Frame phase (uses the frame time).
  void LookAtTarget();

  ObjectRef objectToFollow;
  Vec3 offset{};
  float followSpeed = 10;
  float lookSpeed = 10;
  float shakeDuration = 0;
  float shakeAmount = 0.7f;
  float decreaseFactor = 1;

  // A shake is running. Others clear it to stop a shake where it stands.
  static bool Shaketrue;

 private:
  Vec3 _originalPos{};
  float _originalShakeDuration = 0;
};
