#pragma once
// The ad service: initialises the advertising SDK, loads and shows rewarded
// videos and interstitials, writes one log line for every SDK event, and turns
// a rewarded video's payout into the game's rewards. It never calls the game's
// components for them: it sets the payout flags below (polled by the death
// screen, the free-gold pop-up and the level advance) and adds to the stored
// "HighGoldScore".
//
// One instance serves the whole process: its object carries UnikDontDestroy
// and Tz_RequestADS, which asks for the first adverts. Others find it as the
// first Tz_GoogleAdmob of the scene.
//
// Scene-set: OdulVer (its listeners). AndroidID and IOSID come from the build
// settings at construction. Every handler runs on the main thread (the SDK
// hands its events over at a frame's start).

#include "game/ads/on_odul.h"
#include "game/ads/tz_admob_id.h"
#include "platform/ads.h"
#include "platform/component.h"

class Tz_GoogleAdmob : public Component {
  GR_COMPONENT(Tz_GoogleAdmob)
 public:
  Tz_GoogleAdmob();
  void reflect(Reflector& r) override;
  // Checks OdulVer's listeners (a scene error stops the game with its place).
  void awake() override;
  // The SDK's pause option, initialise, the rewarded-video object and its events.
  void start() override;
  void on_destroy() override;

  // A fresh request: keyword "game", male, born 1 January 1985, not child
  // directed, extra "color_bg" = "9B30FF".
  ads::AdRequest CreateAdRequest() const;
  // Replaces the interstitial by a new one and starts loading it.
  void RequestInterstitial();
  // Shows the interstitial if it has loaded.
  void ShowInterstitial();
  void RequestRewardBasedVideo();
  // Shows the rewarded video if it has loaded, else starts loading one.
  void ShowRewardBasedVideo();

  // The SDK's events.
  void InterstitialLoaded(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void InterstitialFailedToLoad(const ads::AdSender& sender, const ads::AdFailedToLoadEventArgs& args);
  void InterstitialOpened(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void InterstitialClosed(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void InterstitialLeftApplication(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void RewardBasedVideoLoaded(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void RewardBasedVideoFailedToLoad(const ads::AdSender& sender, const ads::AdFailedToLoadEventArgs& args);
  void RewardBasedVideoOpened(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void RewardBasedVideoStarted(const ads::AdSender& sender, const ads::AdEventArgs& args);
  void RewardBasedVideoClosed(const ads::AdSender& sender, const ads::AdEventArgs& args);
  // The reward grants: free gold, continue, double gold (each tested on its own).
  void RewardBasedVideoRewarded(const ads::AdSender& sender, const ads::Reward& args);
  void RewardBasedVideoLeftApplication(const ads::AdSender& sender, const ads::AdEventArgs& args);

  // Payout flags (process-wide, main thread only).
  static bool GiveFreeGold;     // the next payout grants the free gold
  static bool AdsTrue;          // an advert asked for a continue has paid out
  static bool popUpFreeGold;    // show the free-gold pop-up
  static bool cancelWinInvoke;  // the double gold was paid: re-time the level advance

  static constexpr int FreeGold = 50;

  OnODUL OdulVer;
  TzAdmobID AndroidID;
  TzAdmobID IOSID;           // never read: the game runs on Android phones
  int interstitial = 0;      // the current interstitial's handle; 0 for none
  int rewardBasedVideo = 0;  // the subscription to the SDK's one rewarded video; 0 before start
};
