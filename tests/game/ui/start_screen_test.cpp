// The start screen of the shipped Game scene: the character carousel, the
// badges and the rate prompt.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "engine/services/url_opener.h"
#include "game/ui/character_selection.h"
#include "game/ui/ui_controller.h"
#include "platform/animation.h"
#include "platform/build_settings.h"
#include "support/content_world.h"
#include "support/temp_folder.h"

using content_test::ContentWorld;

namespace {

// Exercises the start screen in the shipped scene: turning the carousel, buying a character and
// asking for a rating. The carousel tests judge a display by where it stands, since the shown one
// is at the display spot and the others share a hidden place. The rating tests build on the same
// fixture and drive a static run counter, either through real runs or by setting it. The last test
// repeats the rating path through the whole program with a script and reads the dumps it prints.
class StartScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record of opened addresses does not belong to the world, so it is emptied before each
    // test that counts them.
    engine::clear_opened_urls();
    ASSERT_TRUE(w.load());
    w.step();
  }
  CharacterSelection& carousel() { return w.get<CharacterSelection>("/CharacterCarousel"); }
  GameObject& display(int entry) { return *carousel().characters.at(static_cast<size_t>(entry)); }
  // The entries standing at the display spot.
  std::vector<int> shown() {
    // The result is a list so that no display, or two at once, at the spot fails the comparison as
    // well as a wrong one.
    const Vec3 spot = game_test::get<Vec3>(carousel(), "_characterPosition");
    std::vector<int> out;
    for (int i = 0; i < 3; ++i)
      if (distance(display(i).transform().position(), spot) < 1e-3f) out.push_back(i);
    return out;
  }
  // The carousel counts from 1, the entries from 0: index 1 belongs to entry 0.
  int index() { return carousel().characterInt(); }
  // Writes the private index directly, which lets a test begin from values the arrows never
  // produce.
  void set_index(int i) { game_test::set<int>(carousel(), "_characterInt", i); }
  void click(const std::string& arrow) {
    w.click("/Canvas/StartUI/Carousel/" + arrow);
    w.step();
  }

  ContentWorld w;
};

TEST_F(StartScreen, ArrowsGoRoundTheRingOneDisplayAtATime) {
  struct Case {
    const char* arrow;
    std::vector<int> entries;  // the entry shown after each press
  };
  // Both cases run in one world. Three presses to the right end at entry 0 again, which is where
  // the presses to the left have to begin.
  for (const Case& c : {Case{"RightArrow", {1, 2, 0}}, Case{"LeftArrow", {2, 1, 0}}}) {
    EXPECT_EQ(shown(), std::vector<int>{0});
    // Taken from one hidden entry and compared with the others, because they are all parked at the
    // same position.
    const Vec3 hidden = display(1).transform().position();
    for (int e : c.entries) {
      click(c.arrow);
      EXPECT_EQ(shown(), std::vector<int>{e}) << c.arrow;
      EXPECT_EQ(index(), e + 1) << c.arrow;
      for (int other = 0; other < 3; ++other)
        if (other != e) {
          EXPECT_EQ(display(other).transform().position(), hidden) << c.arrow << " entry " << other;
        }
    }
  }
  // The shown display's buy-or-select button follows it.
  click("RightArrow");
  EXPECT_TRUE(w.find("/Canvas/StartUI/Carousel/Fiery/Button").active_in_hierarchy());
  EXPECT_FALSE(w.find("/Canvas/StartUI/Carousel/Cyclopes/Button").active_in_hierarchy());
  // The displays stand in the world only while the start screen shows.
  w.click("/Canvas/StartUI/StartButton");
  w.step(2);
  EXPECT_FALSE(w.find("/CharacterCarousel/Displays").active_in_hierarchy());
}

TEST_F(StartScreen, ResetIntAndIndicesOutsideTheRingMoveNothing) {
  // Changes the number from 1 to 3 and leaves the displays alone, so index and shown entry no
  // longer agree.
  carousel().ResetInt();
  EXPECT_EQ(index(), 3);
  EXPECT_EQ(shown(), std::vector<int>{0});
  click("RightArrow");  // entry 2 out (it is out), entry 0 in (it is in)
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(shown(), std::vector<int>{0});

  struct Case {
    int from;
    const char* arrow;
    int to;
  };
  // An arrow pressed outside 1 to 3 goes to 3 from below and to 1 from above, so 0 gives 3 and 9
  // gives 1. ResetInt turns 3 into 1 and the lower values tried here into 3.
  for (const Case& c : {Case{0, "RightArrow", 3}, Case{-4, "LeftArrow", 3}, Case{2, "ResetInt", 3},
                        Case{4, "RightArrow", 1}, Case{9, "LeftArrow", 1}, Case{3, "ResetInt", 1}}) {
    set_index(c.from);
    if (std::string(c.arrow) == "ResetInt")
      carousel().ResetInt();
    else
      click(c.arrow);
    EXPECT_EQ(index(), c.to) << c.arrow << " from " << c.from;
    EXPECT_EQ(shown(), std::vector<int>{0}) << c.arrow << " from " << c.from;
  }
}

TEST_F(StartScreen, BadgesTurnIntoTheCharacterInTheFrameAfterThePurchase) {
  // Both unsold badges carry the same picture, so it serves to show later that the other badge did
  // not change.
  const SpriteRef locked = w.get<Image>("/Canvas/StartUI/Badges/Fiery/Picture").sprite;
  EXPECT_EQ(w.get<Image>("/Canvas/StartUI/Badges/Cono/Picture").sprite, locked);
  // The purchase is paid from this stored gold, so it has to be there before the button is
  // pressed.
  settings::set_int("HighGoldScore", 1500);
  click("RightArrow");
  w.click("/Canvas/StartUI/Carousel/Fiery/Button");
  w.step();
  EXPECT_EQ(w.get<Image>("/Canvas/StartUI/Badges/Fiery/Picture").sprite.path, "models/grumlet_fiery.json");
  EXPECT_EQ(w.get<Image>("/Canvas/StartUI/Badges/Cono/Picture").sprite, locked);
  // The extra frames show that the new picture lasts and is not set back.
  w.step(30);
  EXPECT_EQ(w.get<Image>("/Canvas/StartUI/Badges/Fiery/Picture").sprite.path, "models/grumlet_fiery.json");
}

// A tap on a character the gold does not cover says how much is missing; the
// goal line shows the gold against the next character's price all along.
TEST_F(StartScreen, ACharacterTooDearSaysWhatIsMissingAndTheGoalFollowsTheGold) {
  const auto goal = [this] {
    w.step();
    return w.get<Text>("/Canvas/StartUI/NextGoal/Label").text();
  };
  const auto fill = [this] { return w.get<RectTransform>("/Canvas/StartUI/NextGoal/Bar/Fill").anchor_max.x; };
  const auto notice = [this] {
    return w.get<Animator>("/Canvas/StartUI/CharacterNotice/Label").current_state();
  };
  settings::set_int("HighGoldScore", 120);
  EXPECT_EQ(goal(), "NEXT: FIERY  120 / 1500");
  EXPECT_FLOAT_EQ(fill(), 0.08f);
  click("RightArrow");
  w.click("/Canvas/StartUI/Carousel/Fiery/Button");
  w.step();
  EXPECT_EQ(w.get<Text>("/Canvas/StartUI/CharacterNotice/Label").text(), "1380 MORE GOLD NEEDED");
  EXPECT_EQ(notice(), "Show");
  EXPECT_EQ(settings::get_int("HighGoldScore"), 120) << "nothing is paid";
  w.step(150);
  EXPECT_EQ(notice(), "Hidden") << "the notice goes by itself";

  // Bought: no notice, and the goal moves on to the next character.
  settings::set_int("HighGoldScore", 1600);
  w.click("/Canvas/StartUI/Carousel/Fiery/Button");
  w.step();
  EXPECT_EQ(notice(), "Hidden");
  EXPECT_EQ(settings::get_int("Grumlet Fiery"), 1);
  EXPECT_EQ(goal(), "NEXT: CONO  100 / 4000");
  settings::set_int("HighGoldScore", 9000);
  EXPECT_EQ(goal(), "NEXT: CONO  4000 / 4000");
  EXPECT_FLOAT_EQ(fill(), 1);
  settings::set_int("Grumlet Cono", 1);
  EXPECT_EQ(goal(), "EVERY CHARACTER UNLOCKED");
  EXPECT_FALSE(w.find("/Canvas/StartUI/NextGoal/Bar").active_self());
}

class RatePrompt : public StartScreen {
 protected:
  UIController& ui() { return w.get<UIController>("/EndWall"); }
  std::string state() { return w.get<Animator>("/Canvas/RateBox").current_state(); }
  // A run started and left through the pause screen's home button: the start
  // screen comes back.
  void run_and_home() {
    w.click("/Canvas/StartUI/StartButton");
    w.step(3);
    w.click("/Canvas/GameUI/PauseButton");
    // The pause panel gets a frame to settle before its home button is pressed.
    w.step();
    w.click("/Canvas/PauseUI/HomeButton");
    w.step(2);
  }
};

TEST_F(RatePrompt, ComesBackWithTheStartScreenAfterEveryThirdRunStart) {
  EXPECT_EQ(settings::get_int("Rate"), 1);
  run_and_home();
  run_and_home();
  EXPECT_FALSE(w.find("/Canvas/RateBox").active_in_hierarchy());
  // Two runs take the counter from 1 to 3. The third makes it 4, which is due, and showing the
  // prompt sets it back to 1.
  EXPECT_EQ(UIController::playCounter, 3);
  run_and_home();
  EXPECT_TRUE(w.find("/Canvas/RateBox").active_in_hierarchy());
  EXPECT_EQ(UIController::playCounter, 1);
  // Gives the opening animation time to reach its final state.
  w.step(30);
  EXPECT_EQ(state(), "Shown");

  // Rate now: the store page once per press, the prompt closed by its animation.
  w.click("/Canvas/RateBox/RateNow");
  w.step(30);
  EXPECT_EQ(engine::opened_urls(),
            std::vector<std::string>{std::string("market://details?id=") + build_settings::kPackageId});
  EXPECT_EQ(settings::get_int("Rate"), 1);
  EXPECT_EQ(state(), "Hidden");
  // Since the object stays active after closing, the later checks go by the animator's state and
  // not by activity.
  EXPECT_TRUE(w.find("/Canvas/RateBox").active_self()) << "hidden by its animation, not by code";

  // ... and it can come back three run starts later.
  for (int i = 0; i < 3; ++i) run_and_home();
  w.step(30);
  EXPECT_EQ(state(), "Shown");
  w.click("/Canvas/RateBox/Later");
  w.step(30);
  EXPECT_EQ(state(), "Hidden");
  // The size is still 1 from the first prompt, so choosing Later opened nothing.
  EXPECT_EQ(engine::opened_urls().size(), 1u);
}

TEST_F(RatePrompt, NoThanksBlocksItUntilTheNextProgramStart) {
  // Sets a due value directly, which saves playing three runs.
  UIController::playCounter = 4;
  ui().ShowRateBox();
  w.step(30);
  w.click("/Canvas/RateBox/NoThanks");
  w.step(30);
  EXPECT_EQ(settings::get_int("Rate"), 0);
  EXPECT_EQ(state(), "Hidden");
  // 8 is a multiple of 4 as well, so the stored 0 in Rate is what keeps the prompt away.
  UIController::playCounter = 8;
  ui().ShowRateBox();
  w.step(30);
  EXPECT_EQ(UIController::playCounter, 8) << "nothing happens, the counter stays";
  EXPECT_EQ(state(), "Hidden");
  EXPECT_TRUE(engine::opened_urls().empty());
  // Not due (a counter that is no multiple of 4) shows nothing either.
  settings::set_int("Rate", 1);
  UIController::playCounter = 6;
  ui().ShowRateBox();
  w.step(30);
  EXPECT_EQ(state(), "Hidden");
  EXPECT_EQ(UIController::playCounter, 6);
}

// A headless run records the store page instead of opening it, and its dumps
// show the address once, in the dump that follows the press.
TEST(RatePromptRun, HeadlessDumpsShowTheStorePage) {
  TempFolder data;
  // The script follows the same steps as run_and_home three times, so the prompt is due when the
  // first dump is taken.
  std::string script = "store int currentlevel 1\nwait 2\n";
  for (int i = 0; i < 3; ++i)
    script += "click StartButton\nwait 3\nclick PauseButton\nwait 1\nclick HomeButton\nwait 2\n";
  script += "wait 30\ndump\nclick RateNow\nwait 1\ndump\nwait 1\ndump\n";
  data.write("rate.play", script);
  GameRun run = run_game(
      {"--headless", "--scene", "Game", "--data-dir", data.path(), "--script", data.file("rate.play")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(run.out);
  // Dumps are the output lines that begin with a brace; other lines are passed over.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["urls"], nlohmann::json::array());
  EXPECT_EQ(dumps[1]["urls"],
            nlohmann::json::array({std::string("market://details?id=") + build_settings::kPackageId}));
  EXPECT_EQ(dumps[2]["urls"], nlohmann::json::array());
}

}  // namespace
