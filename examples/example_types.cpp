/*
 * Fills one registry from both example folders, sandbox first.
 */
#include "examples/example_types.h"

void register_example_types(TypeRegistry& registry) {
  register_sandbox_types(registry);
  register_demo_types(registry);
}
