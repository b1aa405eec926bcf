// The tutorial on the shipped Game scene: a fresh install (nothing stored) is
// stopped at four points of its first level, shown a hint and let go when it
// makes the hinted swipe or presses the hinted key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/gather/frame_gather.h"
#include "engine/gather/model_library.h"
#include "engine/services/settings_store.h"
#include "engine/ui/layout.h"
#include "game/progression/game_controller.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

struct Step {
  float z;
  int hint;
  const char* done;
  const char* key;
  Swipe swipe;
  std::vector<const char*> blocks;
};
const Step kSteps[] = {
    {80, 0, "_isLeftInt", "a", Swipe::Left, {"_constrainR", "_constrainU", "_constrainD"}},
    {185, 1, "_isRightInt", "d", Swipe::Right, {"_constrainL", "_constrainU", "_constrainD"}},
    {492, 2, "_isUpInt", "space", Swipe::Up, {"_constrainL", "_constrainR", "_constrainD"}},
    {592, 3, "_isDownInt", "s", Swipe::Down, {"_constrainL", "_constrainR", "_constrainU"}},
};
const char* const kAllBlocks[] = {"_constrainL", "_constrainR", "_constrainU", "_constrainD"};

class Tutorial : public ::testing::Test {
 protected:
  // A fresh install: nothing stored.
  void SetUp() override {
    engine::current_settings().clear();
    ASSERT_TRUE(w.load());
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    w.step();
  }
  PlayerController& pc() { return w.pc(); }
  bool flag(const char* name) { return game_test::get<bool>(pc(), name); }
  GameObject* hint(int i) {
    GameObject* holder = scene::find("Tutorial(Clone)");
    return holder ? &holder->transform().child(i)->game_object() : nullptr;
  }
  bool hint_shown(int i) { return hint(i) && hint(i)->active_in_hierarchy(); }
  bool stopped() { return pc().PlayerSpeed == 0; }
  bool any_block() {
    for (const char* b : kAllBlocks)
      if (flag(b)) return true;
    return false;
  }
  // Puts the character at z, still for the frame's physics, and runs a frame.
  void stand_at(float z) {
    w.get<Rigidbody>("/Player").set_velocity({0, 0, 0});
    const Vec3 p = w.player_pos();
    w.player().transform().set_position({p.x, p.y, z});
    w.step();
  }
  void press(const char* key) {
    w.input.inject_key(key, false);  // the key alone, without the swipe a desktop key also makes
    w.step();
  }

  ContentWorld w;
};

TEST_F(Tutorial, EachStepOpensAtItsThresholdAndTheKeyLetsGo) {
  ASSERT_NE(hint(0), nullptr) << "the hint holder is brought in on a fresh install";
  const float speed = game_test::get<float>(pc(), "_playerSpeed");
  for (const Step& s : kSteps) {
    stand_at(s.z - 0.01f);
    EXPECT_FALSE(hint_shown(s.hint)) << s.z;
    EXPECT_FALSE(any_block()) << s.z;
    stand_at(s.z);
    EXPECT_TRUE(hint_shown(s.hint)) << s.z;
    EXPECT_TRUE(stopped()) << s.z;
    EXPECT_FALSE(w.find("/Canvas/GameUI/Progress").active_self()) << "the progress bar makes room";
    for (const char* b : s.blocks) EXPECT_TRUE(flag(b)) << s.z << " " << b;
    w.step();  // the last frame's velocity carries it on once
    const float held = w.player_pos().z;
    w.step(20);
    EXPECT_TRUE(hint_shown(s.hint)) << "it waits";
    EXPECT_NEAR(w.player_pos().z, held, 0.01f) << "the character stands";
    // A key of another step does nothing.
    press(s.key == std::string("a") ? "d" : "a");
    EXPECT_TRUE(hint_shown(s.hint));
    press(s.key);
    EXPECT_FALSE(hint_shown(s.hint)) << s.z;
    EXPECT_FALSE(any_block()) << s.z;
    EXPECT_TRUE(flag(s.done)) << s.z;
    EXPECT_EQ(pc().PlayerSpeed, speed);
    EXPECT_TRUE(w.find("/Canvas/GameUI/Progress").active_self());
    EXPECT_EQ(settings::get_int("currentlevel"), s.hint == 3 ? 1 : 0) << "stored once the four are done";
  }
}

TEST_F(Tutorial, SeveralThresholdsInOneFrameAndFlagsAlreadySet) {
  game_test::set<bool>(pc(), "_swipeLeft", true);  // left over from earlier swipes
  game_test::set<bool>(pc(), "_swipeRight", true);
  stand_at(500);
  EXPECT_TRUE(flag("_isLeftInt"));
  EXPECT_TRUE(flag("_isRightInt"));
  EXPECT_FALSE(flag("_isUpInt"));
  EXPECT_FALSE(hint_shown(0) || hint_shown(1));
  EXPECT_TRUE(hint_shown(2));
  EXPECT_TRUE(stopped());
  EXPECT_FALSE(hint_shown(3)) << "592 is not reached";
}

TEST_F(Tutorial, TheHintedSwipeIsCarriedOutAndTheOthersAreHeld) {
  stand_at(80);
  ASSERT_TRUE(hint_shown(0));
  const float x = w.player_pos().x;
  w.swipe(Swipe::Right);  // blocked while the left hint shows
  EXPECT_FLOAT_EQ(w.player_pos().x, x);
  EXPECT_TRUE(hint_shown(0));
  w.swipe(Swipe::Up);
  EXPECT_TRUE(hint_shown(0));
  w.swipe(Swipe::Left);
  EXPECT_FLOAT_EQ(w.player_pos().x, x - 2) << "the step is made, not only seen";
  EXPECT_FALSE(hint_shown(0));
  EXPECT_TRUE(flag("_isLeftInt"));
  EXPECT_FALSE(stopped());
}

// Space lets the jump's stop go (as the hint's keys do theirs) and makes no
// swipe of its own: it jumps the low bar in front of the stop itself.
TEST_F(Tutorial, SpaceAtTheJumpStopJumpsTheBar) {
  for (const Step& s : {kSteps[0], kSteps[1]}) {
    stand_at(s.z);
    press(s.key);
  }
  stand_at(492);
  w.step(10);
  ASSERT_TRUE(hint_shown(2));
  press("space");
  EXPECT_TRUE(flag("_isUpInt"));
  for (int i = 0; i < 120 && !GameController::IsGameOver; ++i) w.step();
  EXPECT_FALSE(GameController::IsGameOver) << "died at z = " << w.player_pos().z;
  EXPECT_GT(w.player_pos().z, 510) << "over the bar";
}

// A wrong swipe at a stop is answered on the hint and used up there: the next
// stop still waits for its own swipe, so nobody is let go into a wall.
TEST_F(Tutorial, AWrongSwipeIsToldAgainAndDoesNotReleaseALaterStop) {
  const auto panel = [this](int i, const char* name) -> GameObject& {
    return hint(i)->transform().find("Panel")->find(name)->game_object();
  };
  stand_at(80);
  ASSERT_TRUE(hint_shown(0));
  EXPECT_TRUE(panel(0, "Word").active_self());
  EXPECT_FALSE(panel(0, "Again").active_self());
  w.swipe(Swipe::Right);
  EXPECT_TRUE(hint_shown(0));
  EXPECT_FALSE(panel(0, "Word").active_self());
  EXPECT_TRUE(panel(0, "Again").active_in_hierarchy()) << "told again";
  EXPECT_FALSE(flag("_swipeRight"));
  w.swipe(Swipe::Left);
  EXPECT_TRUE(flag("_isLeftInt"));
  stand_at(185);
  w.step(5);
  EXPECT_TRUE(hint_shown(1)) << "the wrong swipe at the first stop does not make the second";
  EXPECT_TRUE(stopped());
  EXPECT_TRUE(panel(1, "Word").active_self());
  w.swipe(Swipe::Right);
  EXPECT_FALSE(hint_shown(1));
}

TEST_F(Tutorial, ARespawnKeepsWhatWasLearned) {
  for (const Step& s : {kSteps[0], kSteps[1]}) {
    stand_at(s.z);
    press(s.key);
  }
  stand_at(300);
  pc().ReSpawn();
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  for (float z : {80.0f, 185.0f}) {
    stand_at(z);
    EXPECT_FALSE(stopped()) << z;
    EXPECT_FALSE(hint_shown(0) || hint_shown(1)) << z;
  }
  stand_at(492);
  EXPECT_TRUE(hint_shown(2));
  // A respawn while a step is open lets go of its blocks until it is reached again.
  pc().ReSpawn();
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  EXPECT_FALSE(hint_shown(2));
  EXPECT_FALSE(any_block());
}

// A returning player is not taught again; nor is one whose store says so.
TEST(TutorialTaught, AStoredCurrentLevelNeverStopsTheRun) {
  for (int stored : {1, 7, -1}) {
    ContentWorld w;
    w.store("currentlevel", stored);
    ASSERT_TRUE(w.load());
    w.step();
    EXPECT_EQ(scene::find("Tutorial(Clone)"), nullptr);
    w.click("/Canvas/StartUI/StartButton");
    w.step(3 * 60);  // past the first stop at z = 80
    EXPECT_GT(w.player_pos().z, 85) << stored;
    EXPECT_GT(w.pc().PlayerSpeed, 0) << stored;
  }
}

// At every stop the wall its swipe is for stands in full view on the screen
// and clear of the hint's panel, in each mode, on a 9:16 screen and on a
// taller phone.
struct Screen {
  bool hard;
  int width, height;
};
class HintAndWall : public ::testing::TestWithParam<Screen> {};

// The level's walls, nearest first.
std::vector<GameObject*> walls();

// The screen rectangle (window pixels, y up) of everything solid in a wall.
engine::UiRect wall_on_screen(GameObject& wall, const engine::Mat4& view_proj, int width, int height) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  std::vector<Transform*> todo{&wall.transform()};
  while (!todo.empty()) {
    Transform* t = todo.back();
    todo.pop_back();
    for (int i = 0; i < t->child_count(); ++i) todo.push_back(t->child(i));
    auto* box = t->game_object().get_component<BoxCollider>();
    if (!box || !t->game_object().active_in_hierarchy()) continue;
    const Vec3 c = t->position(), half = t->lossy_scale() * 0.5f;
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{c.x + (k & 1 ? half.x : -half.x), c.y + (k & 2 ? half.y : -half.y),
                        c.z + (k & 4 ? half.z : -half.z)};
      const Vec3 ndc = view_proj.project_point(corner);
      const float x = (ndc.x + 1) * 0.5f * float(width), y = (ndc.y + 1) * 0.5f * float(height);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST_P(HintAndWall, TheWallOfEachStopIsInFullViewAndClearOfTheHint) {
  const Screen screen = GetParam();
  ContentWorld w;
  engine::current_settings().clear();
  PlayerController::Mode = screen.hard;
  w.input.set_screen_size(screen.width, screen.height);
  ASSERT_TRUE(w.load());
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  engine::ModelLibrary library(engine::assets_dir());
  engine::FrameDraws frame;

  // The wall each swipe is for, by the name of its template.
  const char* const kind[2][4] = {{"EasyGapLeft", "EasyGapMiddle", "EasyLowBar", "EasyHighBar"},
                                  {"GapLeft", "GapMiddle", "LowBar", "HighBar"}};
  for (const Step& s : kSteps) {
    // The stop is reached running, as in play: the camera has caught up.
    w.get<Rigidbody>("/Player").set_velocity({0, 0, 0});
    w.player().transform().set_position({w.player_pos().x, w.player_pos().y, s.z});
    w.step(90);
    GameObject* holder = scene::find("Tutorial(Clone)");
    ASSERT_NE(holder, nullptr);
    GameObject& shown = holder->transform().child(s.hint)->game_object();
    ASSERT_TRUE(shown.active_in_hierarchy()) << s.z;

    GameObject* ahead = nullptr;
    for (GameObject* wall : walls())
      if (wall->transform().position().z > s.z) {
        ahead = wall;
        break;
      }
    ASSERT_NE(ahead, nullptr) << s.z;
    EXPECT_EQ(ahead->name(), std::string(kind[screen.hard][s.hint]) + "(Clone)") << s.z;
    EXPECT_LT(ahead->transform().position().z - s.z, 25) << "right in front of the stop";

    engine::gather_frame(library, screen.width, screen.height, frame, /*world_drawn=*/false);
    const engine::UiRect wall = wall_on_screen(*ahead, frame.camera.view_proj, screen.width, screen.height);
    const float W = float(screen.width), H = float(screen.height);
    EXPECT_TRUE(wall.x >= 0 && wall.right() <= W && wall.y >= 0 && wall.top() <= H)
        << s.z << ": the wall " << wall.x << ".." << wall.right() << " x " << wall.y << ".." << wall.top()
        << " leaves the screen";

    const GameObject* panel = &shown.transform().find("Panel")->game_object();
    bool found = false;
    for (const engine::UiElement& e : engine::layout_ui(screen.width, screen.height)) {
      if (e.object != panel) continue;
      found = true;
      const bool apart = e.rect.top() <= wall.y || e.rect.y >= wall.top() || e.rect.right() <= wall.x ||
                         e.rect.x >= wall.right();
      EXPECT_TRUE(apart) << s.z << ": the hint " << e.rect.y << ".." << e.rect.top() << " covers the wall "
                         << wall.y << ".." << wall.top();
    }
    EXPECT_TRUE(found) << s.z;
    w.input.inject_key(s.key, false);
    w.step();
    ASSERT_TRUE(game_test::get<bool>(w.pc(), s.done));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HintAndWall,
                         ::testing::Values(Screen{false, 540, 960}, Screen{true, 540, 960},
                                           Screen{false, 390, 844}, Screen{true, 390, 844}),
                         [](const auto& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy") + "_" +
                                  std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

// A fresh install plays its whole first level by the hints, in each mode: the
// hinted swipe at each stop and the walls of the level dodged in between. The
// character never dies, reaches the end wall, the tutorial is stored as done
// and the next level follows.
class FreshInstall : public ::testing::TestWithParam<bool> {};

// The level's walls, nearest first.
std::vector<GameObject*> walls() {
  std::vector<GameObject*> out;
  for (GameObject* o : scene::root_objects())
    if (o->get_component<Wall>()) out.push_back(o);
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  return out;
}

TEST_P(FreshInstall, FollowsTheHintsThroughTheWholeFirstLevel) {
  const bool hard = GetParam();
  ContentWorld w;
  engine::current_settings().clear();
  PlayerController::Mode = hard;
  ASSERT_TRUE(w.load());
  w.step();

  // Each stop has the wall its swipe is for right in front of it; a wall slot
  // with nothing in it leaves a breather after the crouch.
  std::vector<float> wall_z;
  std::vector<std::string> names;
  for (GameObject* wall : walls()) {
    wall_z.push_back(wall->transform().position().z);
    names.push_back(wall->name().substr(0, wall->name().find("(Clone)")));
  }
  EXPECT_EQ(wall_z, (std::vector<float>{100, 205, 270, 360, 503, 600, 720, 810, 900}));

  // Where each wall lets the character through (a lane), or a jump or a crouch.
  constexpr float kJump = 100, kCrouch = 200;
  const std::map<std::string, float> moves = {
      {"GapMiddle", -0.5f},     {"GapLeft", -1.5f},      {"GapRight", 1.5f},     {"LowBar", kJump},
      {"EasyGapMiddle", -0.5f}, {"EasyGapLeft", -2.5f},  {"EasyGapRight", 1.5f}, {"EasyLowBar", kJump},
      {"HighBar", kCrouch},     {"EasyHighBar", kCrouch}};
  const Swipe for_hint[] = {Swipe::Left, Swipe::Right, Swipe::Up, Swipe::Down};

  w.click("/Canvas/StartUI/StartButton");
  size_t next_wall = 0;
  int hints_followed = 0;
  for (int frame = 0; frame < 60 * 60 && !GameController::IsGameOver; ++frame) {
    if (!w.pc().enabled()) break;  // at the end wall
    GameObject* holder = scene::find("Tutorial(Clone)");
    ASSERT_NE(holder, nullptr);
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (holder->transform().child(i)->game_object().active_in_hierarchy()) shown = i;
    const float z = w.player_pos().z;
    if (shown >= 0) {
      w.swipe(for_hint[shown]);
      ++hints_followed;
      continue;
    }
    // The wall in front of a stop is passed by the hinted swipe alone.
    const auto hinted = [](float wall) {
      return std::any_of(std::begin(kSteps), std::end(kSteps),
                         [wall](const Step& s) { return s.z < wall && wall < s.z + 30; });
    };
    while (next_wall < wall_z.size() && hinted(wall_z[next_wall]) && z > wall_z[next_wall]) ++next_wall;
    if (next_wall < wall_z.size() && !hinted(wall_z[next_wall])) {
      const float move = moves.at(names[next_wall]);
      // The swipe starts 8 units before the bar: the jump itself comes on its
      // second frame, about 7 units before.
      if (move == kJump && z >= wall_z[next_wall] - 8) {
        w.swipe(Swipe::Up);
        ++next_wall;
        continue;
      }
      if (move == kCrouch && z >= wall_z[next_wall] - 6) {
        w.swipe(Swipe::Down);
        ++next_wall;
        continue;
      }
      if (move != kJump && move != kCrouch && z >= wall_z[next_wall] - 60) {
        const float x = w.player_pos().x;
        if (std::abs(x - move) > 0.01f) {
          w.swipe(move < x ? Swipe::Left : Swipe::Right);
          continue;
        }
        ++next_wall;
      }
    }
    w.step();
  }
  EXPECT_FALSE(GameController::IsGameOver)
      << "died at z = " << w.player_pos().z << " x = " << w.player_pos().x;
  EXPECT_EQ(hints_followed, 4);
  EXPECT_EQ(settings::get_int("currentlevel"), 1);
  EXPECT_GT(w.player_pos().z, 985) << "reached the end wall";
  w.step(6 * 60);
  EXPECT_EQ(settings::get_int(hard ? "CurrentLevel" : "CurrentLevelEasy"), 2);
  // Level 2 is drawn as usual: the tutorial's empty slots are gone.
  EXPECT_EQ(walls().size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FreshInstall, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Hard" : "Easy"; });

}  // namespace
