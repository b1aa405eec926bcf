#include "game/progression/score_controller.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/saturating.h"
#include "platform/scene.h"

int ScoreController::HighScore = 0;
int ScoreController::LevelScore = 0;
int ScoreController::GoldTemp = 0;
int ScoreController::LevelGold = 0;

namespace {

// Truncation toward zero, held inside the 32-bit range (a cast of a float
// beyond it would be undefined).
int32_t truncate_to_int(float v) {
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void ScoreController::reflect(Reflector& r) {
  r.value("_playerZPosition", _playerZPosition);
  r.value("_scoreTemp", _scoreTemp);
  r.value("GoldText", GoldText);
  r.value("Player", Player);
  r.value("ScoreText", ScoreText);
}

void ScoreController::update() {
  const int level =
      PlayerController::Mode ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy;
  const int32_t z = Player ? truncate_to_int(Player->transform().position().z) : 0;
  // 32-bit arithmetic that stops at the ends instead of wrapping to the other sign.
  _scoreTemp = saturating_mul(saturating_add(_playerZPosition, z), saturating_add(level, 1));
  if (!ScoreText.empty() && ScoreText[0]) ScoreText[0]->set_text(std::to_string(_scoreTemp));
  if (!GoldText.empty() && GoldText[0]) GoldText[0]->set_text(std::to_string(GoldTemp));
  LevelScore = _scoreTemp;
  LevelGold = GoldTemp;
}
