#include "game/ui/active_with.h"

#include "platform/scene.h"

void ActiveWith::reflect(Reflector& r) {
  r.value("screen", screen);
  r.value("targets", targets);
}

// After the frame's updates, when the screen flow has shown or hidden its
// panels, so the world follows in the same frame.
void ActiveWith::late_update() {
  const bool on = screen && screen->active_in_hierarchy();
  for (const ObjectRef& t : targets)
    if (t && t->active_self() != on) t->set_active(on);
}
