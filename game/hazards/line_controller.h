#pragma once
// A beam head: while the character is inside the head's trigger and in its
// clear sight, a tapering line joins the head to the character, the character
// runs at speed 20, and it is jerked back toward the head at the first such
// step and again each time the re-arm countdown (counted in steps of contact)
// runs out. Without sight, or once the character leaves, the speed is 30 and
// the line is hidden. Under the super boot, contact changes nothing.
//
// Scene-set: _minTime, _maxTime, _minForce, _maxForce, the head's trigger and
// its LineRenderer (colour, and the material of the beam).

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"

class LineController : public Component {
  GR_COMPONENT(LineController)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void on_trigger_stay(const Contact& other) override;
  void on_trigger_exit(const Contact& other) override;

  // What the last ray cast met, as dumps show it.
  struct Hit {
    ObjectRef object;
    Vec3 point{};
    float distance = 0;
    void reflect(Reflector& r) {
      r.value("object", object);
      r.value("point", point);
      r.value("distance", distance);
    }
  };

 private:
  void SetSpeed(GameObject& character, float speed);
  void HideLine();
  void Pull(GameObject& character, Vec3 d);

  ComponentRef<LineRenderer> _lineRenderer;
  Hit _hit;
  bool _forceAddable = true;
  float _forceTime = 0;
  float _minTime = 1, _maxTime = 2;     // seconds of the re-arm interval
  float _minForce = 3, _maxForce = 10;  // factors of the pull impulse
};
