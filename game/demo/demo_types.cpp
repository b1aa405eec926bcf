/*
 * Registers the demo components; register_game_types does not call this, so it needs a call of its
 * own.
 */
#include "game/demo/cube_field.h"
#include "game/demo/demo_mover.h"
#include "game/demo/demo_panel.h"
#include "game/demo/spinner.h"
#include "game/game_types.h"

void register_demo_types(TypeRegistry& registry) {
  registry.component<Spinner>();
  registry.component<DemoMover>();
  registry.component<CubeField>();
  registry.component<DemoPanel>();
}
