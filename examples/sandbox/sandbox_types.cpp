/*
 * Registers the sandbox components in the type registry, so that a scene can name them.
 */
#include "examples/example_types.h"
#include "examples/sandbox/blinker.h"
#include "examples/sandbox/lifetime.h"
#include "examples/sandbox/linker.h"
#include "examples/sandbox/spawner.h"

void register_sandbox_types(TypeRegistry& registry) {
  registry.component<Spawner>();
  registry.component<Blinker>();
  registry.component<Linker>();
  registry.component<Lifetime>();
}
