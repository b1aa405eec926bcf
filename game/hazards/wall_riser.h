#pragma once
// A riser wall: when the character enters the riser's trigger it is launched
// up (and briefly forward) by an impulse that grows with `speed`, and the wall
// makes one step of `speed` units per second toward its own position plus
// `position`. Two seconds after each entry the wall goes back to where it
// stood at start, 0.05 units higher.
//
// Scene-set: position, speed, the riser's trigger collider.

#include "platform/component.h"

class WallRiser : public Component {
  GR_COMPONENT(WallRiser)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void on_trigger_enter(const Contact& other) override;

  // The reaction to a collider entering the trigger; acts on the character only.
  void Rise(const Contact& other);
  // Puts the wall back; also the "BackToStartPos" timer.
  void BackToStartPos();

  Vec3 position{};   // offset the wall steps toward, units
  float speed = 50;  // launch strength and step speed in units per second

 private:
  Vec3 _startPos{};
};
