// Level 1 of each mode played through the real executable with swipes only:
// the character reaches the end wall alive, the next level is built five
// seconds later and the level counter is stored.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/temp_folder.h"

namespace {

struct LevelOne {
  const char* script;
  const char* stored_key;
  const char* other_key;
  const char* counter;  // the mode's level counter among the statics
};

class LevelOneRun : public ::testing::TestWithParam<LevelOne> {};

std::vector<nlohmann::json> dumps_of(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
  return dumps;
}

const nlohmann::json* object_named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST_P(LevelOneRun, ReachesTheEndWallAndAdvancesToLevelTwo) {
  const LevelOne& c = GetParam();
  TempFolder data;
  const std::string script = std::string(GR_SOURCE_DIR) + "/tests/game/content/scripts/" + c.script;
  GameRun run = run_game({"--headless", "--scene", "Game", "--seed", "10", "--data-dir", data.path(), "--script", script});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto dumps = dumps_of(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out;

  // Just after the finish: alive, on the win screen, stopped past the end wall
  // and short of the floor's end half a spacing further on.
  const nlohmann::json& won = dumps[0];
  EXPECT_FALSE(won["statics"]["GameController.IsGameOver"].get<bool>());
  const auto* player = object_named(won, "Player");
  const auto* end = object_named(won, "EndWall");
  const auto* win = object_named(won, "WinUI");
  ASSERT_TRUE(player && end && win);
  EXPECT_TRUE((*win)["active"].get<bool>());
  EXPECT_TRUE((*end)["components"]["GameController"]["_win"].get<bool>());
  const float end_z = (*end)["position"][2].get<float>();
  EXPECT_FLOAT_EQ(end_z, 990);
  EXPECT_GT((*player)["position"][2].get<float>(), end_z - 1.5f);
  EXPECT_LT((*player)["position"][2].get<float>(), end_z + 45);

  // Five seconds on: level 2 of that mode, stored; the other mode untouched.
  const nlohmann::json& next = dumps[1];
  EXPECT_EQ(next["statics"].value(c.counter, 0), 2);
  EXPECT_EQ(next["settings"].value(c.stored_key, 0), 2);
  EXPECT_FALSE(next["settings"].contains(c.other_key));
  EXPECT_FALSE(next["statics"]["GameController.IsGameOver"].get<bool>());
  const auto* back = object_named(next, "Player");
  const auto* next_end = object_named(next, "EndWall");
  ASSERT_TRUE(back && next_end);
  EXPECT_NEAR((*back)["position"][2].get<float>(), 0, 1e-3) << "waits at the start";
  EXPECT_TRUE(next["statics"]["UIController.StartButtonActive"].get<bool>());
  // Level 2 has the same schedule row: the end wall is built at 990 again.
  EXPECT_FLOAT_EQ((*next_end)["position"][2].get<float>(), 990);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelOneRun,
                         ::testing::Values(LevelOne{"level1_easy.txt", "CurrentLevelEasy", "CurrentLevel",
                                                    "GameController.GlobalCurLevelEasy"},
                                           LevelOne{"level1_hard.txt", "CurrentLevel", "CurrentLevelEasy",
                                                    "GameController.GlobalCurLevel"}),
                         [](const ::testing::TestParamInfo<LevelOne>& info) {
                           return std::string(info.param.stored_key == std::string("CurrentLevel") ? "Hard" : "Easy");
                         });

}  // namespace
