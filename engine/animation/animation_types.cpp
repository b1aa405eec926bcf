#include "engine/animation/animation_types.h"

#include "platform/animation.h"

namespace engine {

void register_animation_types(TypeRegistry& registry) { registry.component<Animator>(); }

}  // namespace engine
