/*
 * Adds this folder's components and the ad service's shared payout flags to the type registry.
 */
#include "game/ads/advert_wait.h"
#include "game/ads/button_admob.h"
#include "game/ads/on_enabled_and_disabled_admob.h"
#include "game/ads/tz_google_admob.h"
#include "game/ads/tz_request_ads.h"
#include "game/ads/unik_dont_destroy.h"
#include "game/game_types.h"

void register_ads_types(TypeRegistry& registry) {
  registry.component<Tz_GoogleAdmob>();
  registry.component<Tz_RequestADS>();
  registry.component<ButtonADMOB>();
  registry.component<AdvertWait>();
  registry.component<OnEnabledAndDisabledADMOB>();
  registry.component<UnikDontDestroy>();
  // The four flags are static members, belonging to no single component, so reflect() doesn't list
  // them; they are registered by address under a name that includes their class.
  registry.add_static("Tz_GoogleAdmob.GiveFreeGold", &Tz_GoogleAdmob::GiveFreeGold);
  registry.add_static("Tz_GoogleAdmob.AdsTrue", &Tz_GoogleAdmob::AdsTrue);
  registry.add_static("Tz_GoogleAdmob.popUpFreeGold", &Tz_GoogleAdmob::popUpFreeGold);
  registry.add_static("Tz_GoogleAdmob.cancelWinInvoke", &Tz_GoogleAdmob::cancelWinInvoke);
}
