#pragma once
// Shows a child on every n-th showing of its own object only, and hides it
// with it: the win screen carries the full-screen advert on a child of its
// own, so a player meets one after every third finished level, not after each.
//
// A newcomer is spared it at first: while the levels finished in both modes
// together (the one just finished included) are fewer than fromLevelsFinished,
// the target stays hidden on its turn too; the count of showings goes on.
//
// Scene-set: target (a child that starts hidden), every (1 or more; 0 or less
// never shows the target), fromLevelsFinished (0: from the first turn).

#include "platform/component.h"

class EveryNthShowing : public Component {
  GR_COMPONENT(EveryNthShowing)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;
  void on_disable() override;

  ObjectRef target;
  int every = 3;
  int fromLevelsFinished = 0;

  static int LevelsFinished();

 private:
  int _showings = 0;
};
