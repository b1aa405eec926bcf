// The screen flow through the run scene: start, pause, resume, back key, and the
// requests that other screens leave for the next frame.

#include <gtest/gtest.h>

#include "game/presentation/theme_controller.h"
#include "game/progression/score_controller.h"
#include "platform/time.h"
#include "support/game_world.h"

using game_test::GameWorld;

namespace {

// Walks the "Run" scene through its start, game and pause screens with clicks and injected input,
// and checks the panels, the time scale and whether the character moves. Effects of a click are
// partly immediate and partly left as flags, such as PauseRespawnControl, that the next frame
// takes up and clears; so the checks before a step and those after it are not interchangeable.
// SetUp only loads the scene: a test that needs a run presses the start button itself.
class ScreenFlow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.load("Run")); }
  GameWorld w;
};

TEST_F(ScreenFlow, FreshStartWaitsOnTheStartScreenUntilTheStartButton) {
  // Idle frames: the disabled controller and the kinematic body must keep the character at z 0.
  w.step(30);
  EXPECT_TRUE(w.shown("/Canvas/StartUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  EXPECT_FALSE(w.pc().enabled());
  EXPECT_TRUE(w.body().is_kinematic());
  EXPECT_FLOAT_EQ(w.player_pos().z, 0);
  EXPECT_EQ(w.text("/Canvas/StartUI/HighScore"), "0");
  EXPECT_EQ(w.text("/Canvas/StartUI/HighScoreGold"), "0");
  EXPECT_EQ(w.text("/Canvas/StartUI/ModeText"), "Easy");
  // 1 lets the rate prompt appear; its NoThanks button stores 0.
  EXPECT_EQ(settings::get_int("Rate"), 1);

  // A value other than 0, so that the reset by the start button can be seen.
  ScoreController::GoldTemp = 7;
  w.click("/Canvas/StartUI/StartButton");
  EXPECT_EQ(ScoreController::GoldTemp, 0);
  // The counter stands at 1 before the first start, and the rate prompt is due when it reaches 4.
  EXPECT_EQ(UIController::playCounter, 2);
  EXPECT_TRUE(w.shown("/Canvas/GameUI"));
  EXPECT_TRUE(w.shown("/Canvas/StartUI"));  // goes in the next frame
  w.step();
  EXPECT_FALSE(w.shown("/Canvas/StartUI"));
  w.step(50);
  EXPECT_GT(w.player_pos().z, 25);
}

}  // namespace

namespace {

// The button stops the run twice over, by the time scale and by disabling the controller, and
// resume has to undo both at the click, before a step.
TEST_F(ScreenFlow, PauseButtonStopsTimeAndTheCharacterResumeRestoresBoth) {
  w.click("/Canvas/StartUI/StartButton");
  w.step(10);
  w.click("/Canvas/GameUI/PauseButton");
  EXPECT_EQ(game_time::time_scale(), 0);
  EXPECT_FALSE(w.pc().enabled());
  EXPECT_TRUE(w.shown("/Canvas/PauseUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  const float z = w.player_pos().z;
  w.step(20);
  EXPECT_FLOAT_EQ(w.player_pos().z, z);

  w.click("/Canvas/PauseUI/ResumeButton");
  EXPECT_EQ(game_time::time_scale(), 1);
  EXPECT_TRUE(w.pc().enabled());
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));
  EXPECT_TRUE(w.shown("/Canvas/GameUI"));
  w.step(5);
  EXPECT_GT(w.player_pos().z, z);
}

TEST_F(ScreenFlow, BackKeyPausesAndResumesThroughTimeAloneAndOnlyWhileAPanelButtonShows) {
  w.input.inject_key("escape");
  w.step();
  EXPECT_EQ(game_time::time_scale(), 1);  // start screen: nothing to pause
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));

  w.click("/Canvas/StartUI/StartButton");
  w.step(5);
  w.input.inject_key("escape");
  w.step();
  EXPECT_EQ(game_time::time_scale(), 0);
  EXPECT_TRUE(w.shown("/Canvas/PauseUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  EXPECT_TRUE(w.pc().enabled());  // frames of zero length keep reaching it
  const Vec3 p = w.player_pos();
  w.step(10);
  EXPECT_FLOAT_EQ(w.player_pos().z, p.z);

  w.input.inject_key("escape");
  w.step();
  EXPECT_EQ(game_time::time_scale(), 1);
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));
  EXPECT_TRUE(w.shown("/Canvas/GameUI"));
}

// The back key on the pause panel is its resume button: a player is never left
// in a running game that ignores the swipes.
TEST_F(ScreenFlow, PausedByButtonAndResumedByBackKeyRunsAgain) {
  w.click("/Canvas/StartUI/StartButton");
  w.step(5);
  // The button disables the controller, which a pause by the back key does not; resuming by key
  // must therefore enable it again, or time would run with the controller still off.
  w.click("/Canvas/GameUI/PauseButton");
  w.input.inject_key("escape");
  w.step();
  EXPECT_EQ(game_time::time_scale(), 1);
  EXPECT_TRUE(w.shown("/Canvas/GameUI"));
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));
  EXPECT_TRUE(w.pc().enabled());
  const float z = w.player_pos().z;
  w.step(10);
  EXPECT_GT(w.player_pos().z, z + 2) << "runs on";
}

// The engine holds the frames while the window has no focus; the player comes
// back to the pause panel and resumes by choice.
TEST_F(ScreenFlow, LosingTheFocusShowsThePausePanelDuringARunOnly) {
  w.input.lose_focus();
  w.step();
  EXPECT_EQ(game_time::time_scale(), 1) << "start screen: nothing to pause";
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));

  w.click("/Canvas/StartUI/StartButton");
  w.step(5);
  w.input.lose_focus();
  w.step();
  EXPECT_EQ(game_time::time_scale(), 0);
  EXPECT_TRUE(w.shown("/Canvas/PauseUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  // Pauses the way the button does, controller included, unlike the back key.
  EXPECT_FALSE(w.pc().enabled());
  w.step(10);
  EXPECT_TRUE(w.shown("/Canvas/PauseUI")) << "stays paused";

  w.click("/Canvas/PauseUI/ResumeButton");
  const float z = w.player_pos().z;
  w.step(10);
  EXPECT_GT(w.player_pos().z, z + 2) << "runs on";
}

TEST_F(ScreenFlow, RestartFromPauseRunsAgainFromTheLevelStartInTheNextFrame) {
  w.click("/Canvas/StartUI/StartButton");
  w.step(30);
  w.click("/Canvas/GameUI/PauseButton");
  // Read before the click, so the check below sees the restart counted as one more run start.
  const int starts = UIController::playCounter;
  w.click("/Canvas/PauseUI/RestartButton");
  // At the click time runs again and the character is back at the start, but still held; the next
  // step takes up the flag and releases it.
  EXPECT_EQ(game_time::time_scale(), 1);
  EXPECT_TRUE(UIController::PauseRespawnControl);
  EXPECT_FLOAT_EQ(w.player_pos().z, 0);
  EXPECT_FALSE(w.pc().enabled());
  w.step();
  EXPECT_FALSE(UIController::PauseRespawnControl);
  EXPECT_TRUE(w.pc().enabled());
  EXPECT_FALSE(w.body().is_kinematic());
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));
  EXPECT_TRUE(w.shown("/Canvas/GameUI"));
  EXPECT_FALSE(UIController::StartButtonActive);
  EXPECT_EQ(UIController::playCounter, starts + 1);
  w.step(20);
  EXPECT_FALSE(w.shown("/Canvas/StartUI"));
  EXPECT_GT(w.player_pos().z, 5);
}

TEST_F(ScreenFlow, HomeFromPauseGoesBackToTheStartScreenHeld) {
  w.click("/Canvas/StartUI/StartButton");
  w.step(30);
  w.click("/Canvas/GameUI/PauseButton");
  w.click("/Canvas/PauseUI/HomeButton");
  EXPECT_TRUE(UIController::PauseHomeControl);
  // The run animation is already off at the click; the panels are checked after the step that
  // clears the flag.
  EXPECT_FALSE(w.animator().get_bool(PlayerController::RunForward));
  w.step();
  EXPECT_FALSE(UIController::PauseHomeControl);
  EXPECT_TRUE(w.shown("/Canvas/StartUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  EXPECT_FALSE(w.shown("/Canvas/PauseUI"));
  EXPECT_FALSE(w.pc().enabled());
  EXPECT_TRUE(w.body().is_kinematic());
  // Time enough to move, had the character not been held.
  w.step(10);
  EXPECT_FLOAT_EQ(w.player_pos().z, 0);
}

TEST_F(ScreenFlow, ReadOutsFollowTheStoreAndTheSharedState) {
  settings::set_int("HighScore", 1234);
  settings::set_int("HighGoldScore", 56);
  // The character's own name is the key; 1 marks it as bought.
  settings::set_int("Grumlet Cono", 1);
  w.step();
  EXPECT_EQ(w.text("/Canvas/StartUI/HighScore"), "1234");
  EXPECT_EQ(w.text("/Canvas/StartUI/HighScoreGold"), "56");
  EXPECT_EQ(w.text("/Canvas/StartUI/StoreGold"), "56");
  EXPECT_EQ(w.text("/Canvas/GameUI/Level"), "1");
  // Cono bought: its bought text replaces its price; Fiery's pair stays as the scene set it.
  EXPECT_TRUE(w.shown("/Canvas/StartUI/ConoBought"));
  EXPECT_FALSE(w.shown("/Canvas/StartUI/ConoPrice"));
  EXPECT_FALSE(w.shown("/Canvas/StartUI/FieryBought"));
  EXPECT_TRUE(w.shown("/Canvas/StartUI/FieryPrice"));
  // Sound on: the "on" button shows.
  EXPECT_TRUE(w.shown("/Canvas/StartUI/SoundOn"));
  EXPECT_FALSE(w.shown("/Canvas/StartUI/SoundOff"));
  // The button shows the present state, so pressing "on" turns the sound off and the pair swaps.
  w.click("/Canvas/StartUI/SoundOn");
  w.step();
  EXPECT_FALSE(w.shown("/Canvas/StartUI/SoundOn"));
  EXPECT_TRUE(w.shown("/Canvas/StartUI/SoundOff"));

  // The hard counter gets a number unlike the easy level 1, so the label shows which counter it
  // reads after the switch.
  GameController::GlobalCurLevel = 7;
  w.click("/Canvas/StartUI/ModeButton");
  w.step();
  EXPECT_EQ(w.text("/Canvas/StartUI/ModeText"), "Hard");
  EXPECT_EQ(w.text("/Canvas/GameUI/Level"), "7");
}

TEST_F(ScreenFlow, DistanceSliderShowsTheProgressAlongTheLevel) {
  w.click("/Canvas/StartUI/StartButton");
  w.step(50);
  auto& slider = w.get<Slider>("/Canvas/GameUI/Distance");
  // The scale ends at 990, the z at which the finish tests find the end wall, and the value is the
  // character's z itself, not a fraction.
  EXPECT_FLOAT_EQ(slider.max_value, 990);
  EXPECT_NEAR(slider.value(), w.player_pos().z, 1e-3);
}

TEST_F(ScreenFlow, HandlePictureFollowsTheStoredCharacterAndStaysOnAnUnknownName) {
  auto& ui = w.get<UIController>("/EndWall");
  // Distinct paths, so the checks can tell which picture was put on the handle.
  ui.CyclopesSprite = {"models/cyclopes.json"};
  ui.ConoSprite = {"models/cono.json"};
  auto& image = w.get<Image>("/Canvas/GameUI/Distance/Handle");
  settings::set_string("characterName", "Grumlet Cyclopes");
  w.step();
  EXPECT_EQ(image.get_sprite().path, "models/cyclopes.json");
  settings::set_string("characterName", "Grumlet Cono");
  w.step();
  EXPECT_EQ(image.get_sprite().path, "models/cono.json");
  // No picture belongs to this name; the handle keeps Cono, the last one set, and neither clears
  // nor falls back to Cyclopes.
  settings::set_string("characterName", "Somebody Else");
  w.step();
  EXPECT_EQ(image.get_sprite().path, "models/cono.json");
}

}  // namespace
