/*
 * Starts a routine on each activation that waits, then asks the ad service for the advert kind
 * chosen in ShowType.
 */
#include "game/ads/on_enabled_and_disabled_admob.h"

#include "game/ads/tz_google_admob.h"
#include "platform/scene.h"

void OnEnabledAndDisabledADMOB::reflect(Reflector& r) {
  r.value("delaySecond", delaySecond);
  r.value("ShowType", ShowType, kButtonAdmobTypeNames);
}

void OnEnabledAndDisabledADMOB::on_enable() { start_routine(ShowAfterDelay()); }

Routine OnEnabledAndDisabledADMOB::ShowAfterDelay() {
  co_await wait_seconds(delaySecond);
  // Looked up after the wait, so the service need not exist yet when the object becomes active.
  auto* admob = scene::find_first<Tz_GoogleAdmob>();
  if (!admob) co_return;
  if (ShowType == ButtonAdmobType::Interstitial)
    admob->ShowInterstitial();
  else if (ShowType == ButtonAdmobType::RewardBasedVideo)
    admob->ShowRewardBasedVideo();
}
