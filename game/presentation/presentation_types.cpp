/*
 * Makes the presentation components and their shared static flags known to the type registry
 * passed in.
 */
#include "game/game_types.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/bird_manager.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/color_changer.h"
#include "game/presentation/panel_slide_in.h"
#include "game/presentation/theme_controller.h"

void register_presentation_types(TypeRegistry& registry) {
  registry.component<AudioManager>();
  registry.component<ThemeController>();
  registry.component<CameraController>();
  registry.component<ColorChanger>();
  registry.component<BirdManager>();
  registry.component<PanelSlideIn>();
  // Statics belong to no single component, so they are registered by address, each under a name
  // qualified by its class.
  registry.add_static("ThemeController.Control", &ThemeController::Control);
  registry.add_static("ThemeController.ThemeFlag", &ThemeController::ThemeFlag);
  registry.add_static("CameraController.Shaketrue", &CameraController::Shaketrue);
}
