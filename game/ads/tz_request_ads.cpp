/*
 * Makes the first advert requests from a delayed routine, and logs payouts that reach it by method
 * name.
 */
#include "game/ads/tz_request_ads.h"

#include <string>

#include "game/ads/amount_text.h"
#include "platform/log.h"

void Tz_RequestADS::reflect(Reflector& r) {
  r.value("admob", admob);
  r.value("Interstitial", Interstitial);
  r.value("RewardBasedVideo", RewardBasedVideo);
}

void Tz_RequestADS::start() {
  // Replaces any value the scene gave admob with the service on this same object; without one, no
  // adverts are requested.
  admob = get_component<Tz_GoogleAdmob>();
  start_routine(RequestFirstAds());
}

Routine Tz_RequestADS::RequestFirstAds() {
  co_await wait_seconds(1);
  if (RewardBasedVideo && admob) admob->RequestRewardBasedVideo();
  if (Interstitial && admob) admob->RequestInterstitial();
}

void Tz_RequestADS::OnODUL(double amount) {
  log_line("odulu aldik Miktar -> [ " + AmountText(amount) + " ]");
}

bool Tz_RequestADS::ReceiveOdul(std::string_view method, double amount) {
  if (method != "OnODUL") return false;
  OnODUL(amount);
  return true;
}
