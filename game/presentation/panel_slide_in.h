#pragma once
// A panel that comes in when it is shown: it starts `from` away from its place
// (reference pixels, y up) and eases onto it over `seconds` of real time, slow
// at both ends. On the death panel it keeps the first moments of a death (the
// hit, the shake, the birds over the character) in view before the panel
// covers the scene.
//
// Scene-set: from, seconds. On an object with a RectTransform.

#include "platform/component.h"
#include "platform/ui.h"

class PanelSlideIn : public Component {
  GR_COMPONENT(PanelSlideIn)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;
  void on_disable() override;
  void update() override;

  static constexpr float kGentleReach = 0.1f;  // share of `from` travelled with reduced motion
  Vec2 from{0, 1920};
  float seconds = 0.5f;

 private:
  void Place();
  ComponentRef<RectTransform> _rect;
  Vec2 _rest{};
  bool _restTaken = false;
  float _time = 0;
};
