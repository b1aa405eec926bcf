/*
 * Registers the demo's component types; a new demo component needs its own line in this function.
 */
#include "examples/demo/cube_field.h"
#include "examples/demo/demo_mover.h"
#include "examples/demo/demo_panel.h"
#include "examples/demo/spinner.h"
#include "examples/example_types.h"

void register_demo_types(TypeRegistry& registry) {
  registry.component<Spinner>();
  registry.component<DemoMover>();
  registry.component<CubeField>();
  registry.component<DemoPanel>();
}
