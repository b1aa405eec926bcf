// Reasons for one more level on the shipped screens: the start screen shows the
// level reached in each mode, and the win screen puts the finished level's
// score against the mode's best level score, which it keeps under its own key.

#include <gtest/gtest.h>

#include <string>

#include "game/progression/game_controller.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr const char* kBestLine = "/Canvas/WinUI/Panel/BestLevelScore";

TEST(LevelGoals, TheStartScreenShowsTheLevelReachedInEachMode) {
  ContentWorld w;
  w.store("CurrentLevel", 14);
  w.store("CurrentLevelEasy", 22);
  ASSERT_TRUE(w.load());
  w.step();
  EXPECT_EQ(w.get<Text>("/Canvas/StartUI/LevelsReached").text(), "Hard: level 14    Easy: level 22");
  EXPECT_TRUE(w.find("/Canvas/StartUI/LevelsReached").active_in_hierarchy());
  // It follows the counters, as after a finished level.
  GameController::GlobalCurLevelEasy = 23;
  w.step();
  EXPECT_EQ(w.get<Text>("/Canvas/StartUI/LevelsReached").text(), "Hard: level 14    Easy: level 23");
}

struct Finish {
  bool hard;
  int stored_best;     // -1: never stored
  bool expect_record;  // the level's score beats it
};

class WinScreenBest : public ::testing::TestWithParam<Finish> {};

// The character is put just before the end wall and runs into it.
TEST_P(WinScreenBest, ComparesTheLevelScoreWithTheModesBestAndKeepsTheHigher) {
  const Finish f = GetParam();
  const char* key = f.hard ? "BestLevelScore" : "BestLevelScoreEasy";
  const char* other_key = f.hard ? "BestLevelScoreEasy" : "BestLevelScore";
  ContentWorld w;
  PlayerController::Mode = f.hard;
  w.store(f.hard ? "CurrentLevel" : "CurrentLevelEasy", 3);
  if (f.stored_best >= 0) w.store(key, f.stored_best);
  w.store(other_key, 7);
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  const float end = w.find("/EndWall").transform().position().z;
  w.player().transform().set_position({-0.5f, 0.5f, end - 4});
  for (int i = 0; i < 60 && !w.find("/Canvas/WinUI").active_in_hierarchy(); ++i) w.step();
  ASSERT_TRUE(w.find("/Canvas/WinUI").active_in_hierarchy());
  // The score the win screen shows (the level's score when the end wall was reached).
  const int score = std::stoi(w.get<Text>("/Canvas/WinUI/Panel/WinScore").text());
  ASSERT_GT(score, 0);
  if (f.expect_record) {
    EXPECT_EQ(w.get<Text>(kBestLine).text(), "NEW BEST level score!");
    EXPECT_EQ(settings::get_int(key), score);
  } else {
    EXPECT_EQ(w.get<Text>(kBestLine).text(), "best level score " + std::to_string(f.stored_best));
    EXPECT_EQ(settings::get_int(key), f.stored_best);
  }
  EXPECT_EQ(settings::get_int(other_key), 7) << "the other mode's best is its own";
}

INSTANTIATE_TEST_SUITE_P(Modes, WinScreenBest,
                         ::testing::Values(Finish{false, -1, true}, Finish{false, 1000000, false},
                                           Finish{true, 1, true}, Finish{true, 1000000, false}));

}  // namespace
