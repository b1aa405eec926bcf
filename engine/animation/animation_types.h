#pragma once
// Registration of the Animator so scenes can name it.

#include "platform/component.h"

namespace engine {

void register_animation_types(TypeRegistry& registry);

}  // namespace engine
