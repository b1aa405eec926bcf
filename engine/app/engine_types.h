#pragma once
// Registers every engine folder's component types (physics, render, UI, audio,
// animation) so scenes can name them. Call at start-up with engine::types(),
// before the game's own types (register_game_types); registering again is harmless.

class TypeRegistry;

namespace engine {

void register_engine_types(TypeRegistry& registry);

}  // namespace engine
