#include "game/ui/every_nth_showing.h"

#include "platform/scene.h"

void EveryNthShowing::reflect(Reflector& r) {
  r.value("target", target);
  r.value("every", every);
  r.value("_showings", _showings);
}

void EveryNthShowing::on_enable() {
  // Counted modulo `every`, so a long session never wraps the count.
  if (every > 0) _showings = (_showings % every) + 1;
  if (target) target->set_active(every > 0 && _showings == every);
}

void EveryNthShowing::on_disable() {
  if (target) target->set_active(false);
}
