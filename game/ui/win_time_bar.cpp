/*
 * Each frame, sets the fill's right anchor to the share of the wait left.
 */
#include "game/ui/win_time_bar.h"

#include <algorithm>

void WinTimeBar::reflect(Reflector& r) {
  r.value("Finish", Finish);
  r.value("Fill", Fill);
}

void WinTimeBar::update() {
  if (!Finish || !Fill) return;
  const float wait = Finish->NextLevelWait();
  // With 2 of 8 seconds left this gives 0.25; a zero wait skips the division.
  Fill->anchor_max.x = wait > 0 ? std::clamp(Finish->NextLevelLeft() / wait, 0.0f, 1.0f) : 0.0f;
}
