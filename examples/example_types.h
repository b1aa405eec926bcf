#pragma once
// The engine's example scenes (Demo, Sandbox): their component types, kept apart
// from the game's. The examples program and the engine's tests register them.

#include "platform/component.h"

void register_example_types(TypeRegistry& registry);

// One list per example folder.
void register_sandbox_types(TypeRegistry& registry);
void register_demo_types(TypeRegistry& registry);
