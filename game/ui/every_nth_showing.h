#pragma once
// Shows a child on every n-th showing of its own object only, and hides it
// with it: the win screen carries the full-screen advert on a child of its
// own, so a player meets one after every third finished level, not after each.
//
// Scene-set: target (a child that starts hidden), every (1 or more; 0 or less
// never shows the target).

#include "platform/component.h"

class EveryNthShowing : public Component {
  GR_COMPONENT(EveryNthShowing)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;
  void on_disable() override;

  ObjectRef target;
  int every = 3;

 private:
  int _showings = 0;
};
