#pragma once
// Asks for the first adverts one second of game time after start (so the ad
// service's own start, which initialises the SDK, runs first): a rewarded
// video when RewardBasedVideo is set, then an interstitial when Interstitial
// is. The ad service keeps them loaded from then on. On the ad service's
// object. Also a payout listener that logs the amount.
//
// Scene-set: Interstitial, RewardBasedVideo.

#include <string_view>

#include "game/ads/on_odul.h"
#include "game/ads/tz_google_admob.h"
#include "platform/component.h"

class Tz_RequestADS : public Component, public OdulReceiver {
  GR_COMPONENT(Tz_RequestADS)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  // Writes "odulu aldik Miktar -> [ AMOUNT ]".
  void OnODUL(double amount);
  bool ReceiveOdul(std::string_view method, double amount) override;
  bool TakesOdul(std::string_view method) const override { return method == "OnODUL"; }

  ComponentRef<Tz_GoogleAdmob> admob;
  bool Interstitial = false;
  bool RewardBasedVideo = false;

 private:
  Routine RequestFirstAds();
};
