/*
 * Builds the line from the Hard and Easy counters each frame and writes the Text only when the
 * words differ; without a Text on its object it does nothing.
 */
#include "game/ui/levels_reached.h"

#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"

void LevelsReached::reflect(Reflector& r) { (void)r; }

std::string LevelsReached::line(int hard, int easy) {
  return "Hard: level " + std::to_string(hard) + "    Easy: level " + std::to_string(easy);
}

void LevelsReached::late_update() {
  Text* t = get_component<Text>();
  if (!t) return;
  std::string s = line(GameController::GlobalCurLevel, GameController::GlobalCurLevelEasy);
  if (t->text() != s) t->set_text(std::move(s));
}
