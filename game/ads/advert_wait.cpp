/*
 * Turns a tap into a timed wait for a rewarded video. The tap starts the wait, a failure event
 * from the SDK just raises a flag, and update() decides on a later frame how the wait ends. The
 * NoAdvert countdown runs apart from the wait, so it goes on after the wait is over.
 */
#include "game/ads/advert_wait.h"

#include "game/ads/tz_google_admob.h"
#include "platform/scene.h"
#include "platform/time.h"

void AdvertWait::reflect(Reflector& r) {
  r.value("Loading", Loading);
  r.value("NoAdvert", NoAdvert);
  r.value("maxWait", maxWait);
  r.value("noticeSeconds", noticeSeconds);
  r.value("_waiting", _waiting);
  r.value("_waited", _waited);
  r.value("_notice", _notice);
}

void AdvertWait::start() {
  ComponentRef<AdvertWait> self(this);
  ads::RewardedVideoHandlers h;
  h.failed_to_load = [self](const ads::AdSender&, const ads::AdFailedToLoadEventArgs&) {
    if (AdvertWait* me = self.get()) me->_failed = true;
  };
  _subscription = ads::rewarded_video::subscribe(std::move(h));
}

void AdvertWait::on_destroy() {
  if (_subscription) ads::rewarded_video::unsubscribe(_subscription);
  _subscription = 0;
}

void AdvertWait::on_disable() {
  _waiting = false;
  _notice = 0;
  if (Loading) Loading->set_active(false);
  if (NoAdvert) NoAdvert->set_active(false);
}

void AdvertWait::on_pointer_click() {
  if (_waiting || ads::rewarded_video::is_loaded()) return;
  _waiting = true;
  // Drops a failure recorded before this tap; left set, it would end the new wait at the next
  // update().
  _failed = false;
  _waited = 0;
  _notice = 0;
  if (NoAdvert) NoAdvert->set_active(false);
  if (Loading) Loading->set_active(true);
}

void AdvertWait::Stop(bool noAdvert) {
  _waiting = false;
  if (Loading) Loading->set_active(false);
  if (noAdvert) {
    _notice = noticeSeconds;
    if (NoAdvert) NoAdvert->set_active(true);
  }
}

void AdvertWait::update() {
  const float dt = game_time::delta_time();
  if (_notice > 0) {
    _notice -= dt;
    if (_notice <= 0 && NoAdvert) NoAdvert->set_active(false);
  }
  if (!_waiting) return;
  _waited += dt;
  // Tested before failure and timeout, so a video that is ready on the very frame the wait runs
  // out is still shown.
  if (ads::rewarded_video::is_loaded()) {
    Stop(false);
    if (auto* admob = scene::find_first<Tz_GoogleAdmob>()) admob->ShowRewardBasedVideo();
  } else if (_failed || _waited >= maxWait) {
    Stop(true);
  }
}
