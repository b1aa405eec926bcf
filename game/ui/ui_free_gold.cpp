// The start screen's free-gold offer: the button's wish; the payout itself is
// the ad service's (50 gold and the pop-up flag).

#include "game/ads/tz_google_admob.h"
#include "game/ui/ui_controller.h"

void UIController::OnClickFreeGoldButton() { Tz_GoogleAdmob::GiveFreeGold = true; }
