// The shared progress state: the level counters loaded from the store and the
// score computed every frame from the character's forward position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_buffer.h"
#include "engine/services/settings_store.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/score_controller.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace {

// Checks how the stored level numbers become the level counters and how the score follows from the
// character's position. GameController reads the store as soon as it is added to an object, with
// no frame needed, while ScoreController computes its results during a step. Both publish through
// static members, so the tests set the statics they depend on before they look at a result.
TEST(LevelCounters, AStoredLevelBelowOneIsPlayedAsOneAnyOtherValueIsUsed) {
  struct Case {
    bool stored;
    int hard, easy;
    int hard_level, easy_level;
    std::vector<std::string> said;
  };
  const std::string below = ", below the first level: level 1 is played";
  for (const Case& c : {
           // Fields run: stored, hard, easy, the two expected levels, the log. A stored 0 becomes
           // level 1 silently, while a negative number also logs a line; -2147483647 - 1 spells
           // the smallest int, whose digits alone do not fit an int literal.
           Case{false, 0, 0, 1, 1, {}},
           Case{true, 0, 0, 1, 1, {}},
           Case{true, 7, 8, 7, 8, {}},
           Case{true, 2147483647, 1, 2147483647, 1, {}},
           Case{true, -3, 5, 1, 5, {"stored \"CurrentLevel\" is -3" + below}},
           Case{true, 4, -2147483647 - 1, 4, 1, {"stored \"CurrentLevelEasy\" is -2147483648" + below}},
       }) {
    TestWorld w;
    engine::current_settings().clear();
    engine::clear_log();
    if (c.stored) {
      settings::set_int("CurrentLevel", c.hard);
      settings::set_int("CurrentLevelEasy", c.easy);
    }
    // No case expects 99, so a counter that the load leaves alone shows up.
    GameController::GlobalCurLevel = GameController::GlobalCurLevelEasy = 99;
    w.add<GameController>(w.object("EndWall"));
    EXPECT_EQ(GameController::GlobalCurLevel, c.hard_level) << c.hard;
    EXPECT_EQ(GameController::GlobalCurLevelEasy, c.easy_level) << c.easy;
    EXPECT_EQ(engine::take_log_lines(), c.said);
  }
}

TEST(FirstRun, StartsInEasyOnLevelOneWithNothingBanked) {
  TestWorld w;
  EXPECT_FALSE(PlayerController::Mode);
  EXPECT_EQ(GameController::GlobalCurLevel, 1);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 1);
  EXPECT_EQ(ScoreController::GoldTemp, 0);
  EXPECT_EQ(ScoreController::HighScore, 0);
}

class Score : public ::testing::Test {
 protected:
  void SetUp() override {
    player = w.object("Player");
    sc = w.add<ScoreController>(w.object("Score"));
    sc->Player = player;
    for (const char* n : {"Score", "Score2"}) sc->ScoreText.push_back(w.add<Text>(w.object(n)));
    for (const char* n : {"Gold", "Gold2"}) sc->GoldText.push_back(w.add<Text>(w.object(n)));
  }
  // Sets the level of the chosen mode only and runs the one frame that computes the score; Mode
  // stays set afterwards.
  int score_at(float z, int level, bool hard = false) {
    PlayerController::Mode = hard;
    (hard ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy) = level;
    player->transform().set_position({0, 0, z});
    w.step();
    return ScoreController::LevelScore;
  }
  TestWorld w;
  GameObject* player = nullptr;
  ScoreController* sc = nullptr;
};

// The score is (whole distance + 9) x (level + 1): 100.9 at level 1 gives (100 + 9) x 2 = 218.
// Truncation goes toward zero, so -0.5 counts as 0 and gives 18, where rounding down would give
// 16.
TEST_F(Score, IsTheTruncatedDistancePlusNineTimesTheLevelPlusOne) {
  EXPECT_EQ(score_at(100.9f, 1), 218);
  EXPECT_EQ(score_at(-0.5f, 1), 18);
  EXPECT_EQ(score_at(-1.5f, 1), 16);
  EXPECT_EQ(score_at(100, 9), 1090);
  EXPECT_EQ(score_at(0, 4, true), 45);
}

TEST_F(Score, TakesTheMultiplierOfTheModeSelectedNow) {
  GameController::GlobalCurLevel = 9;
  GameController::GlobalCurLevelEasy = 1;
  player->transform().set_position({0, 0, 1});
  w.step();
  EXPECT_EQ(ScoreController::LevelScore, 20);
  // Easy gave (1 + 9) x 2 = 20; with nothing but Mode changed, hard gives (1 + 9) x 10 = 100.
  PlayerController::Mode = true;
  w.step();
  EXPECT_EQ(ScoreController::LevelScore, 100);
}

TEST_F(Score, ShowsScoreAndGoldOnTheFirstWidgetsOnly) {
  ScoreController::GoldTemp = 12;
  sc->ScoreText[1]->set_text("untouched");
  sc->GoldText[1]->set_text("untouched");
  score_at(100.9f, 1);
  EXPECT_EQ(sc->ScoreText[0]->text(), "218");
  EXPECT_EQ(sc->GoldText[0]->text(), "12");
  EXPECT_EQ(sc->ScoreText[1]->text(), "untouched");
  EXPECT_EQ(sc->GoldText[1]->text(), "untouched");
  EXPECT_EQ(ScoreController::LevelGold, 12);
}

TEST_F(Score, KeepsCountingWhilePausedAndStopsAtTheEndsOfA32BitInteger) {
  w->clock().time_scale = 0;
  EXPECT_EQ(score_at(10, 1), 38);
  // Far beyond the range of an int the distance, the sum and the product stop at
  // the ends instead of wrapping to the other sign.
  EXPECT_EQ(score_at(1e12f, 1), INT32_MAX);
  EXPECT_EQ(score_at(-1e12f, 1), INT32_MIN);
  // Here level + 1 alone exceeds an int; in the next check only the product does, (1000000000 + 9)
  // x 4.
  EXPECT_EQ(score_at(10, INT32_MAX), INT32_MAX);
  EXPECT_EQ(score_at(1e9f, 3), INT32_MAX);
}

}  // namespace
