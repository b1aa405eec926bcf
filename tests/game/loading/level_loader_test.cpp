// The loading screen: the cycling text, the game scene held five seconds while
// online and let through at once offline, and what the game scene finds when it
// starts from here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/loading/loading_world.h"
#include "game/progression/game_controller.h"
#include "platform/time.h"
#include "support/field_access.h"

namespace {

using loading_test::LoadingWorld;

TEST(LoadingScreen, TextCyclesThroughThreeDotsEveryHalfSecond) {
  LoadingWorld w;
  w.online(true);
  ASSERT_TRUE(w.open());
  // Frame 1 is 0 s into the screen; each frame adds a quarter second.
  const std::vector<std::string> expected = {"LOADING.",   "LOADING.", "LOADING..", "LOADING..", "LOADING...",
                                             "LOADING...", "LOADING.", "LOADING.",  "LOADING.."};
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    w.step();
    EXPECT_EQ(w.text("/Canvas/LoadingText"), expected[frame]) << "at " << frame * LoadingWorld::kDt << " s";
  }
}

// The bar shows the whole wait: it rises in every frame of the hold and is
// never full before the game scene is shown.
TEST(LoadingScreen, OnlineTheGameIsHeldFiveSecondsWhileTheBarFills) {
  LoadingWorld w;
  w.online(true);
  ASSERT_TRUE(w.open());
  w.step();
  const Slider& bar = w.get<Slider>("/Canvas/Progress");
  EXPECT_LT(bar.value(), bar.max_value * 0.1f) << "the wait has just begun";
  w.wait_until_read();

  float last = bar.value();
  for (int frame = 2; frame < 20; ++frame) {
    w.step();
    ASSERT_EQ(w.scene(), "Loading") << "frame " << frame << " is before the fifth second";
    EXPECT_GT(bar.value(), last) << "frame " << frame;
    EXPECT_LT(bar.value(), bar.max_value) << "frame " << frame;
    last = bar.value();
  }
  EXPECT_FALSE(w.operation()->allow_activation());
  EXPECT_FLOAT_EQ(w.operation()->progress(), 0.9f);
  EXPECT_FLOAT_EQ(game_test::get<float>(w.level_loader(), "_time"), 19 * LoadingWorld::kDt);
  EXPECT_NEAR(bar.value(), bar.min_value + 0.95f * (bar.max_value - bar.min_value), 1e-4f) << "4.75 s of 5";

  w.step();  // frame 20 ends the fifth second
  EXPECT_TRUE(w.operation()->is_done());
  EXPECT_EQ(w.scene(), "Game");
  EXPECT_EQ(scene::find_including_inactive("/LevelLoader"), nullptr) << "the loading screen is gone";
  EXPECT_NE(scene::find_including_inactive("/Player"), nullptr);
}

TEST(LoadingScreen, OfflineTheGameIsLetThroughInTheFirstFrameAndShownOnceLoaded) {
  LoadingWorld w;
  w.online(false);
  game_time::set_target_frame_rate(30);
  ASSERT_TRUE(w.open());
  EXPECT_EQ(game_time::target_frame_rate(), 60) << "asked for when the loading screen is created";

  w.step();
  EXPECT_TRUE(w.operation()->allow_activation());
  w.wait_until_read();
  w.step();
  EXPECT_EQ(w.scene(), "Game");
  EXPECT_TRUE(w.operation()->is_done());
}

TEST(LoadingScreen, LosingTheConnectionDuringTheWaitLetsTheGameThroughInTheNextFrame) {
  LoadingWorld w;
  w.online(true);
  ASSERT_TRUE(w.open());
  w.step(4);
  w.wait_until_read();
  w.step();
  ASSERT_EQ(w.scene(), "Loading");
  ASSERT_FALSE(w.operation()->allow_activation());

  w.online(false);
  w.step();
  EXPECT_TRUE(w.operation()->allow_activation());
  EXPECT_EQ(w.scene(), "Game");
}

TEST(LoadingScreen, OnceLetThroughTheGameIsNotHeldAgainWhenTheConnectionReturns) {
  LoadingWorld w;
  w.online(true);
  ASSERT_TRUE(w.open());
  w.step();
  w.online(false);
  w.step();
  w.online(true);
  w.step();
  EXPECT_TRUE(w.operation()->allow_activation());
}

TEST(LoadingScreen, TheGameStartsFromTheStoredLevelCounters) {
  LoadingWorld w;
  w.online(false);
  w.store("CurrentLevel", 7);
  w.store("CurrentLevelEasy", 30);
  ASSERT_TRUE(w.open());
  w.step();
  w.wait_until_read();
  w.step();
  ASSERT_EQ(w.scene(), "Game");
  EXPECT_EQ(GameController::GlobalCurLevel, 7);
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 30);
  // The character's level speed comes from the Easy counter (Easy at start).
  EXPECT_FLOAT_EQ(game_test::get<float>(w.pc(), "_playerSpeed"), 30 + 30 / 150.0f * 10);
  w.step();
  EXPECT_EQ(w.text("/Canvas/GameUI/LevelBadge/Level"), "30");
}

}  // namespace
