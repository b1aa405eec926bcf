// The program opens on the loading screen when no scene is named.

#include <gtest/gtest.h>

#include <string>

#include "app/run_game.h"
#include "support/temp_folder.h"

namespace {

// Runs the game headless on a two-line script and searches its printed dump for the scene name,
// the held load and the text's path. --online matters: offline the load would be let through in
// the first frame.
TEST(FirstScene, WithoutASceneTheProgramOpensTheLoadingScreenHoldingTheGame) {
  TempFolder dir;
  dir.write("look.play", "wait 1\ndump LevelLoader\n");
  GameRun run =
      run_game({"--headless", "--online", "--data-dir", dir.file("data"), "--script", dir.file("look.play")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"scene\":\"Loading\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"allowSceneActivation\":false"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"loadingText\":\"/Canvas/LoadingText#Text\""), std::string::npos) << run.out;
}

}  // namespace
