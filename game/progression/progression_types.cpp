/*
 * Registers the finish line, score, loading screen and start-up components, then the process-wide
 * progress and score counters, which are handed over by address.
 */
#include "game/game_types.h"
#include "game/progression/application_set.h"
#include "game/progression/game_controller.h"
#include "game/progression/level_loader.h"
#include "game/progression/score_controller.h"

void register_progression_types(TypeRegistry& registry) {
  registry.component<GameController>();
  registry.component<ScoreController>();
  registry.component<LevelLoader>();
  registry.component<ApplicationSet>();
  // The two level counters are reloaded from the settings in GameController::awake.
  // ScoreController::update overwrites LevelScore and LevelGold each frame, so a value written to
  // either lasts only until its next update.
  registry.add_static("GameController.StarCount", &GameController::StarCount);
  registry.add_static("GameController.IsGameOver", &GameController::IsGameOver);
  registry.add_static("GameController.GlobalCurLevel", &GameController::GlobalCurLevel);
  registry.add_static("GameController.GlobalCurLevelEasy", &GameController::GlobalCurLevelEasy);
  registry.add_static("ScoreController.HighScore", &ScoreController::HighScore);
  registry.add_static("ScoreController.LevelScore", &ScoreController::LevelScore);
  registry.add_static("ScoreController.GoldTemp", &ScoreController::GoldTemp);
  registry.add_static("ScoreController.LevelGold", &ScoreController::LevelGold);
}
