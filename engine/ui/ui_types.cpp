/*
 * Adds the UI components to the caller's registry, which must hold them before scenes using them
 * load.
 */
#include "engine/ui/ui_types.h"

#include "platform/ui.h"

namespace engine {

void register_ui_types(TypeRegistry& registry) {
  registry.component<Canvas>();
  registry.component<RectTransform>();
  registry.component<Text>();
  registry.component<Image>();
  registry.component<Button>();
  registry.component<Slider>();
}

}  // namespace engine
