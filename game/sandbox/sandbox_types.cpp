/*
 * Makes the four sandbox component types known to the type registry; no statics are registered
 * with them.
 */
#include "game/game_types.h"
#include "game/sandbox/blinker.h"
#include "game/sandbox/lifetime.h"
#include "game/sandbox/linker.h"
#include "game/sandbox/spawner.h"

void register_sandbox_types(TypeRegistry& registry) {
  registry.component<Spawner>();
  registry.component<Blinker>();
  registry.component<Linker>();
  registry.component<Lifetime>();
}
