#pragma once
// An advert button: a tap on its element shows a rewarded video through the
// first ad service of the scene, when buttonType is RewardBasedVideo (a tap on
// any other kind is ignored). It sits on a button whose own click sets the
// wish flag, so one tap asks for the reward and shows the advert.
//
// Scene-set: buttonType.

#include "game/ads/button_admob_type.h"
#include "platform/component.h"
#include "platform/ui.h"

class ButtonADMOB : public Component, public PointerClickHandler {
  GR_COMPONENT(ButtonADMOB)
 public:
  void reflect(Reflector& r) override;
  void on_pointer_click() override;

  ButtonAdmobType buttonType = ButtonAdmobType::RewardBasedVideo;
};
