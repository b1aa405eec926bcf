#pragma once
// The ad service's payout flags, which the game polls each frame. The service
// itself (the SDK's events, the reward grants) sets them; until an advert pays
// out they keep their program-start value, false.

#include "platform/component.h"

class Tz_GoogleAdmob : public Component {
  GR_COMPONENT(Tz_GoogleAdmob)
 public:
  static bool GiveFreeGold;     // the next payout grants the free gold
  static bool AdsTrue;          // an advert asked for a continue has paid out
  static bool popUpFreeGold;    // show the free-gold pop-up
  static bool cancelWinInvoke;  // the double gold was paid: re-time the level advance
};
