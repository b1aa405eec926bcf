#include "engine/animation/animation_types.h"

#include "engine/animation/controller_library.h"
#include "engine/assets/asset_checks.h"
#include "platform/animation.h"

namespace engine {

void register_animation_types(TypeRegistry& registry) {
  registry.component<Animator>();
  // A scene that names a broken controller is refused at load.
  register_asset_check("animation", [](const std::string& path) { return controller_error(path); });
  register_asset_field({"Animator", "controller", "animation"});
}

}  // namespace engine
