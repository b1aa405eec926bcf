#include "game/ui/every_nth_showing.h"

#include <algorithm>

#include "game/progression/game_controller.h"
#include "platform/scene.h"

void EveryNthShowing::reflect(Reflector& r) {
  r.value("target", target);
  r.value("every", every);
  r.value("fromLevelsFinished", fromLevelsFinished);
  r.value("_showings", _showings);
}

void EveryNthShowing::on_enable() {
  // Counted modulo `every`, so a long session never wraps the count.
  if (every > 0) _showings = (_showings % every) + 1;
  if (target) target->set_active(every > 0 && _showings == every && LevelsFinished() >= fromLevelsFinished);
}

int EveryNthShowing::LevelsFinished() {
  // Both counters name the level being played, the first one being 1; the win
  // screen shows before they move on, so the level just finished adds one.
  return std::max(0, GameController::GlobalCurLevel - 1) +
         std::max(0, GameController::GlobalCurLevelEasy - 1) + 1;
}

void EveryNthShowing::on_disable() {
  if (target) target->set_active(false);
}
