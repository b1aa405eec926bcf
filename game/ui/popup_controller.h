#pragma once
// The free-gold pop-up: shown in the first frame after a payout of the free
// gold (Tz_GoogleAdmob::popUpFreeGold), and hidden only by its OK button,
// which clears the flag. It never hides itself, across runs too.
//
// Scene-set: popUpPanel. Put this on an object that stays active (not on the
// panel itself). The OK button calls ClickedOk.

#include "platform/component.h"

class PopUpController : public Component {
  GR_COMPONENT(PopUpController)
 public:
  void reflect(Reflector& r) override;
  void update() override;
  void ClickedOk();

  ObjectRef popUpPanel;
};
