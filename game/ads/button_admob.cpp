/*
 * Passes a tap on to the scene's first ad service; without one, the tap does nothing.
 */
#include "game/ads/button_admob.h"

#include "game/ads/tz_google_admob.h"
#include "platform/scene.h"

void ButtonADMOB::reflect(Reflector& r) { r.value("buttonType", buttonType, kButtonAdmobTypeNames); }

void ButtonADMOB::on_pointer_click() {
  if (buttonType != ButtonAdmobType::RewardBasedVideo) return;
  if (auto* admob = scene::find_first<Tz_GoogleAdmob>()) admob->ShowRewardBasedVideo();
}
