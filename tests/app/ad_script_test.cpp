// The play script's ad commands and --ad-fill on the real executable: dumps
// show the network's state, `ad complete` and `ad close` end the advert in
// front and are refused when none is.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/dump_lines.h"
#include "support/temp_folder.h"

namespace {

// The folder holds both the script and the run's data, so a later run in the same folder starts
// from the settings an earlier one stored.
GameRun run_script(const TempFolder& dir, const std::string& script, std::vector<std::string> extra = {}) {
  dir.write("ads.play", script);
  std::vector<std::string> args{"--headless", "--scene",           "Game", "--data-dir", dir.path(),
                                "--script",   dir.file("ads.play")};
  args.insert(args.end(), extra.begin(), extra.end());
  return run_game(args);
}

TEST(AdScript, DumpsShowTheNetworkAndTheAdvertInFront) {
  TempFolder dir;
  // The "wait 10" after the click passes although the frame number stands still, so script waits
  // go on behind an advert; otherwise the script would hang before "ad close".
  GameRun run =
      run_script(dir,
                 "wait 80\ndump\nclick /Canvas/StartUI/FreeGold\nwait 10\ndump\nad close\nwait 1\ndump\n"
                 "ad fail\nwait 20\nclick /Canvas/StartUI/FreeGold\nad close\nwait 20\ndump\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto d = dumps_of(run.out);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["ads"]["rewardedVideo"]["state"], "loaded");
  EXPECT_EQ(d[0]["ads"]["interstitials"][0]["state"], "loaded");
  EXPECT_TRUE(d[0]["ads"]["inFront"].is_null());
  EXPECT_EQ(d[1]["ads"]["inFront"]["kind"], "RewardBasedVideo");
  EXPECT_EQ(d[1]["frame"], d[0]["frame"]) << "the game is paused behind the advert";
  EXPECT_TRUE(d[2]["ads"]["inFront"].is_null());
  EXPECT_EQ(d[2]["log"].back(), "RewardBasedVideoClosed event received");
  // The load asked for at that close was filled; the one asked for after `ad fail` is not.
  EXPECT_EQ(d[3]["ads"]["fill"], "never");
  EXPECT_EQ(d[3]["log"].back(), "RewardBasedVideoFailedToLoad event received with message: No fill");
}

TEST(AdScript, WithoutFillNothingLoads) {
  TempFolder dir;
  GameRun run = run_script(dir, "wait 80\ndump\n", {"--ad-fill", "never"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto d = dumps_of(run.out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["ads"]["rewardedVideo"]["state"], "none");
  // Comparing the whole log fixes the order, video before interstitial, and shows a single failure
  // for each within 80 frames.
  EXPECT_EQ(d[0]["log"], (nlohmann::json{"RewardBasedVideoFailedToLoad event received with message: No fill",
                                         "InterstitialFailedToLoad event received with message: No fill"}));
}

TEST(AdScript, EndingAnAdvertWhenNoneIsInFrontStopsTheRunWithItsLine) {
  TempFolder dir;
  for (const char* cmd : {"complete", "close"}) {
    GameRun run = run_script(dir, std::string("wait 5\nad ") + cmd + "\nwait 5\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(dir.file("ads.play") + ":2: ad " + cmd + ": no advert is in front"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
