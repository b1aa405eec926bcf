#include "examples/sandbox/blinker.h"

#include "platform/scene.h"

void Blinker::reflect(Reflector& r) {
  r.value("target", target);
  r.value("period", period);
  r.value("blinks", blinks);
}

// Deactivation stops routines, so each activation starts the blinking again.
void Blinker::on_enable() { start_routine(Blink()); }

Routine Blinker::Blink() {
  for (;;) {
    co_await wait_seconds(period);
    ++blinks;
    if (GameObject* t = target.get()) t->set_active(!t->active_self());
  }
}
