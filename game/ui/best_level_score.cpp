#include "game/ui/best_level_score.h"

#include "game/player/player_controller.h"
#include "game/progression/score_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"

void BestLevelScore::reflect(Reflector& r) { (void)r; }

std::string BestLevelScore::settle(bool hard, int score) {
  const int best = settings::get_int(key(hard));
  if (score > best) {
    settings::set_int(key(hard), score);
    return "NEW BEST level score!";
  }
  return "best level score " + std::to_string(best);
}

// The win screen is shown once per finished level, after the level's score is final.
void BestLevelScore::on_enable() {
  std::string s = settle(PlayerController::Mode, ScoreController::LevelScore);
  if (Text* t = get_component<Text>()) t->set_text(std::move(s));
}
