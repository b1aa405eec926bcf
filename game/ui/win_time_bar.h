#pragma once
// The win screen's clock: a bar that empties as the wait for the next level
// runs out, following the level generator's own timing (also when a double-gold
// payout re-times the advance).
//
// Scene-set: Finish (the end wall's GameController), Fill (the bar's fill: its
// right anchor is the share of the wait still to come).

#include "game/progression/game_controller.h"
#include "platform/component.h"
#include "platform/ui.h"

class WinTimeBar : public Component {
  GR_COMPONENT(WinTimeBar)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  ComponentRef<GameController> Finish;
  ComponentRef<RectTransform> Fill;
};
