/*
 * Connects the ad SDK's events to the game's rewards. start() subscribes to the rewarded video
 * once, while interstitials are subscribed to anew with each request, both through handler().
 * Closing an advert requests its successor, and so does a payout; a failed load requests nothing
 * by itself. The wishes GiveFreeGold, AdsFlag and x2Flag are read when the payout event arrives,
 * which adds gold to the stored score and raises the flags that other code polls.
 */
#include "game/ads/tz_google_admob.h"

#include <string>

#include "game/ads/amount_text.h"
#include "game/player/player_controller.h"
#include "game/progression/saturating.h"
#include "game/progression/score_controller.h"
#include "platform/animation.h"
#include "platform/build_settings.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

// An SDK event handler that calls `method` of the component. It reaches the
// component through its handle, so an event that comes after it is gone finds
// nothing instead of a dangling pointer.
template <class Method>
auto handler(ComponentRef<Tz_GoogleAdmob> self, Method method) {
  // The event argument is generic, so one adapter fits handlers taking AdEventArgs,
  // AdFailedToLoadEventArgs or Reward. The component is looked up anew at each event, not when the
  // handler is made.
  return [self, method](const ads::AdSender& s, const auto& a) {
    if (Tz_GoogleAdmob* me = self.get()) (me->*method)(s, a);
  };
}

}  // namespace

Tz_GoogleAdmob::Tz_GoogleAdmob() {
  // The values are matched by position to TzAdmobID's fields: application, banner, rewarded,
  // interstitial. All four fields are strings, so a swapped pair would still compile.
  AndroidID = {build_settings::kAdmobAppId, build_settings::kAdmobBannerId, build_settings::kAdmobRewardedId,
               build_settings::kAdmobInterstitialId};
  IOSID = {build_settings::kAdmobIosAppId, build_settings::kAdmobIosBannerId,
           build_settings::kAdmobIosRewardedId, build_settings::kAdmobIosInterstitialId};
}

void Tz_GoogleAdmob::reflect(Reflector& r) {
  r.value("OdulVer", OdulVer);
  r.value("AndroidID", AndroidID);
  r.value("IOSID", IOSID);
  r.value("interstitial", interstitial);
  r.value("rewardBasedVideo", rewardBasedVideo);
  r.method("RequestInterstitial", &Tz_GoogleAdmob::RequestInterstitial);
  r.method("ShowInterstitial", &Tz_GoogleAdmob::ShowInterstitial);
  r.method("RequestRewardBasedVideo", &Tz_GoogleAdmob::RequestRewardBasedVideo);
  r.method("ShowRewardBasedVideo", &Tz_GoogleAdmob::ShowRewardBasedVideo);
}

void Tz_GoogleAdmob::awake() {
  if (std::string why = OdulVer.Check(); !why.empty())
    platform_check_failed("Tz_GoogleAdmob.OdulVer", (game_object().path() + ": " + why).c_str());
}

void Tz_GoogleAdmob::start() {
  ads::set_pause_app_while_in_front(true);
  ads::initialize(AndroidID.AppID);

  const ComponentRef<Tz_GoogleAdmob> self(this);
  ads::RewardedVideoHandlers h;
  h.loaded = handler(self, &Tz_GoogleAdmob::RewardBasedVideoLoaded);
  h.failed_to_load = handler(self, &Tz_GoogleAdmob::RewardBasedVideoFailedToLoad);
  h.opening = handler(self, &Tz_GoogleAdmob::RewardBasedVideoOpened);
  h.started = handler(self, &Tz_GoogleAdmob::RewardBasedVideoStarted);
  h.rewarded = handler(self, &Tz_GoogleAdmob::RewardBasedVideoRewarded);
  h.closed = handler(self, &Tz_GoogleAdmob::RewardBasedVideoClosed);
  h.left_application = handler(self, &Tz_GoogleAdmob::RewardBasedVideoLeftApplication);
  rewardBasedVideo = ads::rewarded_video::subscribe(std::move(h));
}

// Both handles are tested because 0 stands for none: the object may go before start() has
// subscribed or before an interstitial was requested. They are zeroed afterwards so that neither
// is released twice.
void Tz_GoogleAdmob::on_destroy() {
  if (rewardBasedVideo) ads::rewarded_video::unsubscribe(rewardBasedVideo);
  if (interstitial) ads::interstitial::destroy(interstitial);
  rewardBasedVideo = interstitial = 0;
}

ads::AdRequest Tz_GoogleAdmob::CreateAdRequest() const {
  return ads::AdRequestBuilder()
      .add_keyword("game")
      .set_gender(ads::Gender::Male)
      .set_birthday({1985, 1, 1})
      .tag_for_child_directed_treatment(false)
      .add_extra("color_bg", "9B30FF")
      .build();
}

void Tz_GoogleAdmob::RequestInterstitial() {
  // The member holds the handle of the current interstitial, so the old one must be destroyed
  // before the handle is overwritten.
  if (interstitial) ads::interstitial::destroy(interstitial);
  interstitial = ads::interstitial::create(AndroidID.InterstitialID);
  const ComponentRef<Tz_GoogleAdmob> self(this);
  ads::InterstitialHandlers h;
  h.loaded = handler(self, &Tz_GoogleAdmob::InterstitialLoaded);
  h.failed_to_load = handler(self, &Tz_GoogleAdmob::InterstitialFailedToLoad);
  h.opening = handler(self, &Tz_GoogleAdmob::InterstitialOpened);
  h.closed = handler(self, &Tz_GoogleAdmob::InterstitialClosed);
  h.left_application = handler(self, &Tz_GoogleAdmob::InterstitialLeftApplication);
  // Subscribing comes before loading, so the handlers are in place for whatever the load reports.
  ads::interstitial::subscribe(interstitial, std::move(h));
  ads::interstitial::load(interstitial, CreateAdRequest());
}

void Tz_GoogleAdmob::ShowInterstitial() {
  // The handle is tested first, so the SDK is never asked about interstitial 0.
  if (interstitial && ads::interstitial::is_loaded(interstitial))
    ads::interstitial::show(interstitial);
  else
    log_line("Interstitial is not ready yet");
}

void Tz_GoogleAdmob::RequestRewardBasedVideo() {
  ads::rewarded_video::load(CreateAdRequest(), AndroidID.RewardID);
}

void Tz_GoogleAdmob::ShowRewardBasedVideo() {
  if (ads::rewarded_video::is_loaded()) {
    ads::rewarded_video::show();
  } else {
    // This call shows nothing later by itself: once the video has loaded, someone has to call
    // again, as AdvertWait does.
    RequestRewardBasedVideo();
    log_line("Reward based video ad is not ready yet");
  }
}

void Tz_GoogleAdmob::InterstitialLoaded(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("InterstitialLoaded event received");
}

void Tz_GoogleAdmob::InterstitialFailedToLoad(const ads::AdSender&,
                                              const ads::AdFailedToLoadEventArgs& args) {
  log_line("InterstitialFailedToLoad event received with message: " + args.message);
}

void Tz_GoogleAdmob::InterstitialOpened(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("InterstitialOpened event received");
}

void Tz_GoogleAdmob::InterstitialClosed(const ads::AdSender&, const ads::AdEventArgs&) {
  // Replaces the interstitial just shown with a fresh one, which also destroys the closed one's
  // handle.
  RequestInterstitial();
  log_line("InterstitialClosed event received");
}

void Tz_GoogleAdmob::InterstitialLeftApplication(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("InterstitialLeftApplication event received");
}

void Tz_GoogleAdmob::RewardBasedVideoLoaded(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("RewardBasedVideoLoaded event received");
}

void Tz_GoogleAdmob::RewardBasedVideoFailedToLoad(const ads::AdSender&,
                                                  const ads::AdFailedToLoadEventArgs& args) {
  // A failed load cancels the free-gold and double-gold wishes, so a video that pays out later
  // doesn't grant a reward asked for earlier.
  GiveFreeGold = false;
  PlayerController::x2Flag = false;
  log_line("RewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void Tz_GoogleAdmob::RewardBasedVideoOpened(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("RewardBasedVideoOpened event received");
}

void Tz_GoogleAdmob::RewardBasedVideoStarted(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("RewardBasedVideoStarted event received");
}

void Tz_GoogleAdmob::RewardBasedVideoClosed(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("RewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
}

// Settles the game's own grants first, then logs, calls the scene's listeners and requests the
// next video. The three wishes are tested separately, so one payout can grant several of them.
void Tz_GoogleAdmob::RewardBasedVideoRewarded(const ads::AdSender&, const ads::Reward& args) {
  if (GiveFreeGold) {
    popUpFreeGold = true;
    // With 120 stored, a payout leaves 170. The wish is cleared below so that the next payout
    // doesn't grant it again.
    settings::set_int("HighGoldScore", saturating_add(settings::get_int("HighGoldScore"), FreeGold));
    GiveFreeGold = false;
  }
  if (PlayerController::AdsFlag) AdsTrue = true;
  if (PlayerController::x2Flag) {
    // Adds the level's gold once, while the text further down shows the doubled amount: with
    // LevelGold at 30, the stored score rises by 30 and the screen reads 60.
    settings::set_int("HighGoldScore",
                      saturating_add(settings::get_int("HighGoldScore"), ScoreController::LevelGold));
    PlayerController::x2Flag = false;
    // Only with the win screen up: a wish left from an earlier win pays the
    // gold but must not re-time a level advance in the middle of a run.
    GameObject* anim = scene::find("RewardAnim");
    GameObject* gold = scene::find("WinGold");
    Animator* animator = anim ? anim->get_component<Animator>() : nullptr;
    Text* text = gold ? gold->get_component<Text>() : nullptr;
    // Both components are needed; if either is missing, the gold stays paid but the animation, the
    // text and cancelWinInvoke are left alone.
    if (animator && text) {
      // Being static, the parameter id is looked up on the first such payout and reused
      // afterwards.
      static const int kCollect = animator_param_id("Collect");
      animator->set_trigger(kCollect);
      text->set_text(std::to_string(ScoreController::LevelGold * 2));
      cancelWinInvoke = true;
    }
  }
  log_line("RewardBasedVideoRewarded event received for " + AmountText(args.amount) + " " + args.type);
  OdulVer.Invoke(args.amount);
  RequestRewardBasedVideo();
}

void Tz_GoogleAdmob::RewardBasedVideoLeftApplication(const ads::AdSender&, const ads::AdEventArgs&) {
  log_line("RewardBasedVideoLeftApplication event received");
}
