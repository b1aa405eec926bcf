#pragma once
// Shows an advert delaySecond seconds of game time after its object becomes
// active (each activation starts a new wait; hiding the object before the
// delay has passed stops it): an interstitial or a rewarded video through the
// first ad service of the scene, by ShowType.
//
// Scene-set: delaySecond, ShowType.

#include "game/ads/button_admob_type.h"
#include "platform/component.h"

class OnEnabledAndDisabledADMOB : public Component {
  GR_COMPONENT(OnEnabledAndDisabledADMOB)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;

  float delaySecond = 0;
  ButtonAdmobType ShowType = ButtonAdmobType::Interstitial;

 private:
  Routine ShowAfterDelay();
};
