#include "game/ads/tz_google_admob.h"
#include "game/game_types.h"

void register_ads_types(TypeRegistry& registry) {
  registry.add_static("Tz_GoogleAdmob.GiveFreeGold", &Tz_GoogleAdmob::GiveFreeGold);
  registry.add_static("Tz_GoogleAdmob.AdsTrue", &Tz_GoogleAdmob::AdsTrue);
  registry.add_static("Tz_GoogleAdmob.popUpFreeGold", &Tz_GoogleAdmob::popUpFreeGold);
  registry.add_static("Tz_GoogleAdmob.cancelWinInvoke", &Tz_GoogleAdmob::cancelWinInvoke);
}
