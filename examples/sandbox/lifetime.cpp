/*
 * Schedules its object's destruction once, at start; nothing here cancels it.
 */
#include "examples/sandbox/lifetime.h"

#include "platform/scene.h"

void Lifetime::reflect(Reflector& r) { r.value("seconds", seconds); }

void Lifetime::start() { scene::destroy(&game_object(), seconds); }
