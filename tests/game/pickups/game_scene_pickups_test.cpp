// The pickups in the shipped Game scene: stars laid on the level and banked as
// gold at the end wall, the magnet's sphere pulling stars to the character,
// and a bonus level with the level after it.

#include <gtest/gtest.h>

#include <string>

#include "game/level/wall.h"
#include "game/pickups/magnet.h"
#include "game/pickups/star_controller.h"
#include "game/pickups/super_boot.h"
#include "game/progression/score_controller.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

int children_of(const char* holder) {
  GameObject* o = scene::find(holder);
  return o ? o->transform().child_count() : -1;
}

int walls_on_floor() {
  int n = 0;
  for (GameObject* o : scene::root_objects()) n += o->get_component<Wall>() != nullptr;
  return n;
}

float end_z(ContentWorld& w) { return w.find("/EndWall").transform().position().z; }

// Runs the character from just before the end wall through it, with the walls
// out of the way, and waits for the next level.
void finish_level(ContentWorld& w) {
  for (GameObject* o : scene::root_objects())
    if (o->get_component<Wall>()) scene::destroy(o);
  if (!w.pc().enabled()) w.click("/Canvas/StartUI/StartButton");
  w.step();
  w.player().transform().set_position({-0.5f, 0.5f, end_z(w) - 15});
  const int level = GameController::GlobalCurLevelEasy;
  for (int i = 0; i < 900 && GameController::GlobalCurLevelEasy == level; ++i) w.step();
  ASSERT_EQ(GameController::GlobalCurLevelEasy, level + 1) << "the next level was built";
}

TEST(GameScenePickups, StarsCollectedOnTheWayAreBankedAsGoldAtTheEndWall) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  EXPECT_EQ(children_of("StarsParent"), 60);
  for (GameObject* o : scene::root_objects())
    if (o->get_component<Wall>()) scene::destroy(o);
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  // Three stars in the home lane just before the end wall.
  const float z = end_z(w) - 20;
  w.player().transform().set_position({-0.5f, 0.5f, z - 5});
  for (int k = 0; k < 3; ++k)
    scene::instantiate(w.map().Star, {-0.5f, 0.5f, z + 3.0f * k}, Quat::identity(), nullptr);
  for (int i = 0; i < 120 && w.pc().enabled(); ++i) w.step();
  ASSERT_FALSE(w.pc().enabled()) << "the end wall was reached";
  EXPECT_GE(GameController::StarCount, 3);
  EXPECT_EQ(ScoreController::LevelGold, GameController::StarCount);
  EXPECT_GT(ScoreController::LevelScore, 909);
  EXPECT_EQ(settings::get_int("HighGoldScore"), ScoreController::LevelGold) << "banked";
  EXPECT_EQ(w.pc().WinGold->text(), std::to_string(ScoreController::LevelGold));
}

TEST(GameScenePickups, TheMagnetsSpherePullsNearbyStarsToTheCharacter) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  // A magnet off the character's way, switched on as its touch does.
  GameObject* pickup = scene::instantiate(w.map().PowerUps[0], {3.5f, 0.5f, 200}, Quat::identity(), nullptr);
  auto* magnet = pickup->get_component<Magnet>();
  ASSERT_NE(magnet, nullptr);
  GameObject* star = scene::instantiate(w.map().Star, {1.5f, 2, 3}, Quat::identity(), nullptr);
  w.step(20);
  EXPECT_TRUE(star->active_self());
  EXPECT_EQ(star->transform().position(), (Vec3{1.5f, 2, 3})) << "no pull while the magnet is off";

  magnet->MagnetOn();
  for (int i = 0; i < 60 && star->active_self(); ++i) w.step();
  EXPECT_FALSE(star->active_self()) << "pulled to the held character and collected";
  EXPECT_EQ(GameController::StarCount, 1);
  EXPECT_TRUE(w.get<MeshRenderer>("/TempMagnet").visible());
}

TEST(GameScenePickups, ABonusLevelAndTheLevelAfterIt) {
  ContentWorld w;
  w.store("CurrentLevelEasy", 4);
  ASSERT_TRUE(w.load());
  w.step();
  auto& music = w.get<AudioSource>("/Music");
  finish_level(w);

  // Level 5: no walls, power-ups or super boot; 300 stars, double speed, faster music.
  EXPECT_EQ(GameController::GlobalCurLevelEasy, 5);
  EXPECT_EQ(w.map().StarsCount, 300);
  EXPECT_EQ(children_of("StarsParent"), 300);
  EXPECT_EQ(walls_on_floor(), 0);
  EXPECT_EQ(scene::find("PowerUpsParent"), nullptr);
  EXPECT_EQ(w.find("/SuperBoot").transform().position(), (Vec3{0, 0, -50}));
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, 60);
  EXPECT_FLOAT_EQ(music.pitch(), 1.25f);
  EXPECT_FLOAT_EQ(music.volume(), 0.09f);
  w.click("/Canvas/StartUI/StartButton");
  w.step(30);
  EXPECT_NEAR(w.get<Rigidbody>("/Player").velocity().z, 60, 0.5f) << "runs at double speed";

  finish_level(w);
  // Level 6: everything back.
  EXPECT_EQ(w.map().StarsCount, 60);
  EXPECT_EQ(children_of("StarsParent"), 60);
  EXPECT_GT(walls_on_floor(), 0);
  EXPECT_FLOAT_EQ(w.pc().PlayerSpeed, 30);
  EXPECT_FLOAT_EQ(music.pitch(), 1);
  EXPECT_FLOAT_EQ(music.volume(), 0.06f);
}

}  // namespace
