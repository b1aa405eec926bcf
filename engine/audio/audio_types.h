#pragma once
// Registration of the AudioSource so scenes can name it.

#include "platform/component.h"

namespace engine {

void register_audio_types(TypeRegistry& registry);

}  // namespace engine
