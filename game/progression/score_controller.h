#pragma once
// The run's score and gold, computed every frame (also while paused, dead or on
// the win screen) and shown on the in-game display.
//
// Scene-set: Player (the character), ScoreText and GoldText (element 0 of each
// is used), optionally _playerZPosition.

#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

class ScoreController : public Component {
  GR_COMPONENT(ScoreController)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  // Process-wide (main thread only).
  static int HighScore;               // the stored "HighScore" as of the last credited level
  static int LevelScore;              // this run's score, as of the last frame
  static int GoldTemp;                // this run's gold, counted by the star pickups
  static int LevelGold;               // GoldTemp, as of the last frame
  static constexpr int ByGold = 150;  // gold price of a continue

  std::vector<ComponentRef<Text>> GoldText;
  ObjectRef Player;
  std::vector<ComponentRef<Text>> ScoreText;

 private:
  int _playerZPosition = 9;  // added to the character's z before scoring
  int _scoreTemp = 0;
};
