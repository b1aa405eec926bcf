/*
 * Polls a static flag each frame and keeps the panel active while it is true, until the OK handler
 * lowers both.
 */
#include "game/ui/popup_controller.h"

#include "game/ads/tz_google_admob.h"
#include "platform/scene.h"

void PopUpController::reflect(Reflector& r) {
  r.value("popUpPanel", popUpPanel);
  r.method("ClickedOk", &PopUpController::ClickedOk);
}

void PopUpController::update() {
  if (Tz_GoogleAdmob::popUpFreeGold && popUpPanel) popUpPanel->set_active(true);
}

void PopUpController::ClickedOk() {
  // If the flag stayed true, the next update would show the panel again.
  Tz_GoogleAdmob::popUpFreeGold = false;
  if (popUpPanel) popUpPanel->set_active(false);
}
