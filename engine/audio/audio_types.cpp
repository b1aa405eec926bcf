#include "engine/audio/audio_types.h"

#include "platform/audio.h"

namespace engine {

void register_audio_types(TypeRegistry& registry) { registry.component<AudioSource>(); }

}  // namespace engine
