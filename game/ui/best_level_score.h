#pragma once
// The win screen's goal line: the finished level's score against the best
// level score of the mode so far, "best level score 1520" or "NEW BEST level
// score!". The best is kept in the settings store, "BestLevelScore" for Hard and
// "BestLevelScoreEasy" for Easy, and raised when the win screen shows a higher
// score. Put it on the object of that Text, inside the win screen.

#include <string>

#include "platform/component.h"

class BestLevelScore : public Component {
  GR_COMPONENT(BestLevelScore)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;

  static const char* key(bool hard) { return hard ? "BestLevelScore" : "BestLevelScoreEasy"; }
  // Compares `score` with the stored best of the mode, stores it when higher and
  // returns the line to show.
  static std::string settle(bool hard, int score);
};
