// A run that opens on the loading screen repeats frame for frame: the background
// load of the game scene lands on the same frame every time, however fast the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/run_game.h"

namespace {

std::string run_from_loading_screen(const std::filesystem::path& dir, const char* reachability) {
  std::filesystem::create_directories(dir);
  std::filesystem::path script = dir / "from_loading.play";
  std::ofstream(script) << "wait 1\ndump LevelLoader\nwait 330\ndump Player\n";
  GameRun run = run_game({"--headless", reachability, "--seed", "3", "--data-dir", (dir / "data").string(),
                          "--script", script.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out;
}

TEST(LoadingScreenRun, RepeatsFrameForFrameOnlineAndOffline) {
  auto dir = std::filesystem::temp_directory_path() / ("gr_loading_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* reachability : {"--online", "--offline"}) {
    std::string first = run_from_loading_screen(dir / "a", reachability);
    std::string second = run_from_loading_screen(dir / "b", reachability);
    EXPECT_EQ(first, second) << reachability;
    // Past the five seconds the loading screen holds an online game, the game runs.
    EXPECT_NE(first.rfind("\"scene\":\"Game\""), std::string::npos) << reachability << "\n" << first;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
