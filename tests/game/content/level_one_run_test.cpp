// Level 1 of each mode played through the real executable with swipes only:
// the character reaches the end wall alive, the next level is built five
// seconds later and the level counter is stored.
//
// The run is planned from the level as the game builds it: a first run of the
// executable dumps the walls that the seed lays out, a move is chosen for each
// from the table of level-1 walls below, and the second run plays the script
// made of those moves. So the plan follows the level when the random draws
// before the walls change, and fails when a level-1 wall has no move here.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/dump_lines.h"
#include "support/temp_folder.h"

namespace {

constexpr float kSpacing = 90;                // level 1: walls every 90 units, the end wall at 990
constexpr float kUnitsPerFrame = 29.6f / 60;  // the first run's 30 units per second, less drag, per frame
constexpr int kStartFrame = 2;
// A player who has been through the tutorial: the level as the generator draws
// it, and no stops (the tutorial's own run is tested on its own).
constexpr const char* kTaught =
    "store int currentlevel 1\n";  // the start button is pressed after this many frames

struct Layout {
  std::vector<std::string> walls;  // template root names, nearest first
  bool boot_parked = true;         // the super boot is off the floor (it would triple the speed)
};

// The walls of level 1 as `seed` lays them out; in Hard after the mode button.
Layout layout(bool hard, int seed, const TempFolder& data) {
  const std::string script = data.file("layout.txt");
  data.write("layout.txt", std::string(kTaught) + "wait 1\n" + (hard ? "click ModeButton\nwait 1\n" : "") +
                               "dump EndWall SuperBoot\n");
  GameRun run = run_game({"--headless", "--scene", "Game", "--seed", std::to_string(seed), "--data-dir",
                          data.path(), "--script", script});
  Layout out;
  const auto dumps = dumps_of(run.out);
  if (run.exit_code != 0 || dumps.size() != 1) return out;
  for (const auto& w : (*object_named(dumps[0], "EndWall"))["components"]["MapCreator"]["_wallsOnFloor"]) {
    std::string name = w.get<std::string>().substr(1);
    out.walls.push_back(name.substr(0, name.find("(Clone)")));
  }
  out.boot_parked = (*object_named(dumps[0], "SuperBoot"))["position"][2].get<float>() < 0;
  return out;
}

// How to pass each wall that level 1 can draw: the lane of its gap, or a jump.
constexpr float kJump = 100;
const std::map<std::string, float>& level_one_moves() {
  static const std::map<std::string, float> moves = {
      {"GapMiddle", -0.5f},   {"GapLeft", -1.5f},    {"GapRight", 1.5f},         {"LowBar", kJump},
      {"GapPair", -2.5f},     {"BarHalf", kJump},    {"EasyGapMiddle", -0.5f},   {"EasyGapLeft", -2.5f},
      {"EasyGapRight", 1.5f}, {"EasyLowBar", kJump}, {"EasyMiddleBlock", -2.5f}, {"EasyBarAndBlock", kJump}};
  return moves;
}

int frame_at(float z) { return kStartFrame + static_cast<int>(std::ceil(z / kUnitsPerFrame)); }

// Lane changes 60 units before a wall, jumps 5 units before a low bar; the
// script ends with a dump on the win screen and one after the next level is built.
std::string plan(bool hard, const std::vector<std::string>& walls, std::string& why_not) {
  std::ostringstream s;
  s << kTaught << "wait 1\n" << (hard ? "click ModeButton\n" : "") << "wait 1\nclick StartButton\n";
  int frame = kStartFrame;
  float lane = -0.5f;
  const float step = hard ? 1 : 2;
  auto wait_until = [&](int at) {
    if (at > frame) s << "wait " << at - frame << "\n";
    frame = std::max(frame, at);
  };
  for (size_t i = 0; i < walls.size(); ++i) {
    const float z = kSpacing * static_cast<float>(i + 1);
    auto m = level_one_moves().find(walls[i]);
    if (m == level_one_moves().end()) {
      why_not = "no move for the level-1 wall " + walls[i];
      return "";
    }
    s << "# wall " << i + 1 << " at z = " << z << ": " << walls[i] << "\n";
    if (m->second == kJump) {
      wait_until(frame_at(z - 5.2f));
      s << "swipe up\nwait 3\n";
      frame += 3;
      continue;
    }
    float target = m->second;
    if (walls[i] == "GapMiddle" && lane == 0.5f) target = 0.5f;  // either of its two lanes
    const int steps = static_cast<int>(std::lround((target - lane) / step));
    if (steps != 0) wait_until(frame_at(z - 60));
    for (int k = 0; k < std::abs(steps); ++k) {
      s << (steps > 0 ? "swipe right\n" : "swipe left\n") << "wait 3\n";
      frame += 3;
    }
    lane = target;
  }
  s << "# the end wall: the win screen\n";
  wait_until(frame_at(989) + 30);
  s << "dump Player EndWall WinUI\n# five seconds on: the next level, the character back at the start\nwait "
       "330\n"
    << "dump Player EndWall\n";
  return s.str();
}

struct LevelOne {
  bool hard;
  const char* stored_key;
  const char* other_key;
  const char* counter;  // the mode's level counter among the statics
};

void PrintTo(const LevelOne& c, std::ostream* os) { *os << (c.hard ? "Hard" : "Easy"); }

class LevelOneRun : public ::testing::TestWithParam<LevelOne> {};

TEST_P(LevelOneRun, ReachesTheEndWallAndAdvancesToLevelTwo) {
  const LevelOne& c = GetParam();
  TempFolder data;
  // A seed whose level 1 leaves the super boot off the floor, so the run keeps its speed.
  int seed = 10;
  Layout l = layout(c.hard, seed, data);
  while (!l.boot_parked && seed < 40) l = layout(c.hard, ++seed, data);
  ASSERT_EQ(l.walls.size(), 10u) << "level 1 has ten walls";
  ASSERT_TRUE(l.boot_parked);
  std::string why_not;
  const std::string script = plan(c.hard, l.walls, why_not);
  ASSERT_FALSE(script.empty()) << why_not;
  data.write("level1.txt", script);
  std::filesystem::remove(data.file("settings.json"));

  // Without adverts: the win screen's interstitial would hold the game until closed.
  GameRun run = run_game({"--headless", "--scene", "Game", "--seed", std::to_string(seed), "--data-dir",
                          data.path(), "--ad-fill", "never", "--script", data.file("level1.txt"), "--record",
                          data.file("level1.rec")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The run's recording plays the finish and the next level again, line for line.
  GameRun replay =
      run_game({"--headless", "--data-dir", data.file("replay"), "--script", data.file("level1.rec")});
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(replay.out, run.out);
  const auto dumps = dumps_of(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  SCOPED_TRACE("seed " + std::to_string(seed) + ", script:\n" + script);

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
  EXPECT_LT((*player)["position"][2].get<float>(), end_z + kSpacing / 2);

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
                         ::testing::Values(LevelOne{false, "CurrentLevelEasy", "CurrentLevel",
                                                    "GameController.GlobalCurLevelEasy"},
                                           LevelOne{true, "CurrentLevel", "CurrentLevelEasy",
                                                    "GameController.GlobalCurLevel"}),
                         [](const ::testing::TestParamInfo<LevelOne>& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy");
                         });

}  // namespace
