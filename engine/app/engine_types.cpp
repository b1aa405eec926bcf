/*
 * Passes the caller's registry through one function per engine folder; the animation one also adds
 * the asset check that refuses scenes naming a broken controller.
 */
#include "engine/app/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_types.h"
#include "engine/gather/render_types.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void register_engine_types(TypeRegistry& registry) {
  register_physics_types(registry);
  register_render_types(registry);
  register_ui_types(registry);
  register_audio_types(registry);
  register_animation_types(registry);
}

}  // namespace engine
