/*
 * Tells the engine which UI components scenes can name and which static fields of UIController it
 * can reach by name. Each component is registered under its kTypeName with a function that creates
 * it.
 */
#include "game/game_types.h"
#include "game/ui/active_with.h"
#include "game/ui/best_level_score.h"
#include "game/ui/character_selection.h"
#include "game/ui/death_caption.h"
#include "game/ui/every_nth_showing.h"
#include "game/ui/gold_price_look.h"
#include "game/ui/hero_holder.h"
#include "game/ui/levels_reached.h"
#include "game/ui/new_hazard_cards.h"
#include "game/ui/next_character_goal.h"
#include "game/ui/popup_controller.h"
#include "game/ui/settings_panel.h"
#include "game/ui/shown_again_events.h"
#include "game/ui/ui_controller.h"
#include "game/ui/win_time_bar.h"

// A new UI component needs a line here before a scene can name it.
void register_ui_types(TypeRegistry& registry) {
  registry.component<UIController>();
  registry.component<ActiveWith>();
  registry.component<DeathCaption>();
  registry.component<LevelsReached>();
  registry.component<BestLevelScore>();
  registry.component<EveryNthShowing>();
  registry.component<CharacterSelection>();
  registry.component<HeroHolder>();
  registry.component<ShownAgainEvents>();
  registry.component<PopUpController>();
  registry.component<GoldPriceLook>();
  registry.component<NextCharacterGoal>();
  registry.component<WinTimeBar>();
  registry.component<NewHazardCards>();
  registry.component<SettingsPanel>();
  // The value held at registration is taken as the program-start value that tests reset to, so
  // this must run before anything changes these fields.
  registry.add_static("UIController.PauseRespawnControl", &UIController::PauseRespawnControl);
  registry.add_static("UIController.PauseHomeControl", &UIController::PauseHomeControl);
  registry.add_static("UIController.StartButtonActive", &UIController::StartButtonActive);
  registry.add_static("UIController.playCounter", &UIController::playCounter);
}
