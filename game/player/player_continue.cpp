// The continue offers of the death screen: by gold or by a rewarded advert,
// the countdowns, the wish flags and the advert buttons' online look.

#include <cmath>
#include <string>

#include "game/ads/tz_google_admob.h"
#include "game/player/player_controller.h"
#include "game/presentation/camera_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/score_controller.h"
#include "game/ui/ui_controller.h"
#include "platform/network.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace {
void show(const ObjectRef& o, bool on) {
  if (o) o->set_active(on);
}
void show(const ComponentRef<Text>& t, bool on) {
  if (t) t->game_object().set_active(on);
}
void set_text(const ComponentRef<Text>& t, int value) {
  if (t) t->set_text(std::to_string(value));
}
}  // namespace

// Records the wish only. The advert countdown in DeathCountdowns waits for AdsTrue.
void PlayerController::AdsTrueFlag() { AdsFlag = true; }

void PlayerController::GoldTrueFlag() {
  // One continue is paid once: a second tap before the death screen goes (it
  // hides in the next frame) must not charge again.
  if (GoldFlag) return;
  const int gold = settings::get_int("HighGoldScore");
  // Gold equal to the price is enough. A refusal leaves GoldFlag down, so the scheduled respawn
  // goes ahead.
  if (gold < ScoreController::ByGold) {
    static const int kOpen = animator_param_id("Open");
    if (NotAnim) NotAnim->set_trigger(kOpen);
    return;
  }
  settings::set_int("HighGoldScore", gold - ScoreController::ByGold);
  GoldFlag = true;
}

void PlayerController::Give2XGold() { x2Flag = true; }

void PlayerController::RewardedAdsButtonController() {
  const bool reachable = internet_reachability() != Reachability::NotReachable;
  // Even entries are the online look and odd ones the offline look: with four entries and a
  // connection, 0 and 2 show while 1 and 3 hide.
  for (size_t i = 0; i < adsGameObjects.size(); ++i) show(adsGameObjects[i], (i % 2 == 0) == reachable);
}

void PlayerController::DeathCountdowns() {
  const float dt = game_time::delta_time();
  _countDownto -= dt;
  // Truncation goes toward zero, so 4.7 shows 4 and -0.4 still shows 0; the text stops changing at
  // -1.
  _temp = static_cast<int>(std::trunc(_countDownto));
  if (_temp >= 0) set_text(TimeText, _temp);

  if (Tz_GoogleAdmob::AdsTrue) {
    show(CountDownText, true);
    show(DeathUI, false);
    _forCountDownText -= dt;
    _temp = static_cast<int>(std::trunc(_forCountDownText));
    if (_temp < 0) {
      ContinueByAds();
    } else {
      set_text(CountDownText, _temp);
      // Starting from 3, the text shows 2, then 1, and the continue comes as soon as the value
      // falls below 1, after about two seconds. The negative case above covers a long frame that
      // skips 0.
      if (_temp <= 0) ContinueByAds();
    }
  }
  if (GoldFlag) {
    show(CountDownText, true);
    show(DeathUI, false);
    _forCountDownText -= dt;
    _temp = static_cast<int>(std::trunc(_forCountDownText));
    // Ends at the same moment as the advert countdown, but without writing the 0.
    if (_temp < 1)
      ContinueByGold();
    else
      set_text(CountDownText, _temp);
  }
}

void PlayerController::ContinueByAds() {
  Continue();
  AdsFlag = false;
  Tz_GoogleAdmob::AdsTrue = false;
  // The next continue must count from 3 again.
  _forCountDownText = 3;
  cancel_invoke("ReSpawn");
}

void PlayerController::ContinueByGold() {
  Continue();
  GoldFlag = false;
  _forCountDownText = 3;
  cancel_invoke("ReSpawn");
}

void PlayerController::Continue() {
  Transform& t = transform();
  // 15 units past the death point, or the first stretch further on where the
  // character can live: a continue paid for must not resume inside a wall.
  t.set_position({-0.5f, 0.45f, ResumeZ(_playerDeathPositionZ.z + 15)});
  show(CountDownText, false);
  BringBack();
  game_time::set_time_scale(1);
  UIController::PauseRespawnControl = true;
}
