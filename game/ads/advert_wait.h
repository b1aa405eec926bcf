#pragma once
// The answer of a rewarded-video button while its advert is not there yet. A
// tap that finds no video loaded shows Loading (the advert button beside it has
// asked for one) and shows the video as soon as it has loaded; when the load
// fails, or nothing has loaded after maxWait seconds, Loading gives way to
// NoAdvert for noticeSeconds. Leaving the screen (this object hidden) gives up
// the wait, so no advert pops up over a run.
//
// Scene-set: Loading, NoAdvert (both hidden in the scene), maxWait,
// noticeSeconds. Put it before the ButtonADMOB on the same button: taps reach
// them in component order, and this one must see whether a video was loaded
// before that one shows it.

#include "platform/ads.h"
#include "platform/component.h"
#include "platform/ui.h"

class AdvertWait : public Component, public PointerClickHandler {
  GR_COMPONENT(AdvertWait)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void on_destroy() override;
  void on_disable() override;
  void update() override;
  void on_pointer_click() override;

  ObjectRef Loading;
  ObjectRef NoAdvert;
  float maxWait = 8;
  float noticeSeconds = 2;

  bool waiting() const { return _waiting; }

 private:
  void Stop(bool noAdvert);

  bool _waiting = false;
  bool _failed = false;  // a load failed while waiting
  float _waited = 0;
  float _notice = 0;  // seconds NoAdvert still shows
  ads::Subscription _subscription = 0;
};
