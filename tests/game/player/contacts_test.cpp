// The character's contacts: deadly walls, the shield and the super boot, the
// end wall's crediting, and the death routine with its respawn timer.

#include <gtest/gtest.h>

#include "game/ads/tz_google_admob.h"
#include "game/pickups/magnet.h"
#include "game/pickups/shield.h"
#include "game/pickups/super_boot.h"
#include "game/presentation/camera_controller.h"
#include "game/progression/score_controller.h"
#include "support/game_world.h"

using game_test::GameWorld;

namespace {

// Fixture for the character's contact handling in a started Hard run. Each test either lets frames
// run into the first wall, or passes a made-up contact straight to the collision or trigger
// handler. The results are then read from static flags, private fields, stored settings and the
// canvas. A contact takes effect inside the call, while the death screen, the respawn and the
// shield's break come from later frames, so the number of steps before a check matters.
class Contacts : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerController::Mode = true;  // Hard: every wall blocks every lane
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a scene
    // that failed to load.
    ASSERT_TRUE(w.load("Run"));
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    w.step();
  }
  // Runs until the first wall (z = 90) kills the character; false if it never does.
  bool run_into_the_first_wall() {
    // The cap of 400 frames, 8 s at 0.02 s a frame, ends the loop when no wall is met; at about 30
    // units a second the wall is due after some 3 s.
    for (int i = 0; i < 400 && !GameController::IsGameOver; ++i) w.step();
    return GameController::IsGameOver;
  }
  // Calls the collision handler directly, without physics. The floor object is the other body
  // whatever the tag, so differences between the cases come from the tag alone.
  void hit(const char* tag) {
    GameObject& other = w.find("/Floor");
    w.pc().on_collision_enter(Contact{nullptr, &other, tag});
  }
  GameWorld w;
};

TEST_F(Contacts, AWallKillsAndTheDeathRoutineHoldsTheCharacterOnTheDeathScreen) {
  // Lowered first so that the check for true further down shows the death routine raising it.
  Magnet::MagnetOff = false;
  ASSERT_TRUE(run_into_the_first_wall());
  // The tolerance is about one frame's travel: 30 units a second x 0.02 s = 0.6.
  EXPECT_NEAR(w.player_pos().z, 89, 0.6);
  EXPECT_TRUE(w.animator().get_bool(PlayerController::Die));
  EXPECT_FALSE(w.animator().get_bool(PlayerController::RunForward));
  EXPECT_TRUE(CameraController::Shaketrue);
  // Set to 5 by the contact; the death screen's countdown has run one frame.
  EXPECT_FLOAT_EQ(game_test::get<float>(w.pc(), "_countDownto"), 5 - game_time::delta_time());

  // Written after the contact but before the next frame, so the death screen can show 321 only by
  // reading the setting when it opens.
  settings::set_int("HighGoldScore", 321);
  w.step();
  EXPECT_TRUE(PlayerController::isDeath);
  EXPECT_TRUE(w.shown("/Canvas/DeathUI"));
  EXPECT_FALSE(w.shown("/Canvas/GameUI"));
  EXPECT_EQ(w.text("/Canvas/DeathUI/YourGold"), "321");
  EXPECT_TRUE(Magnet::MagnetOff);
  EXPECT_TRUE(w.shown("/BirdHolder"));
  EXPECT_EQ(w.find("/BirdHolder").transform().position().z, w.player_pos().z);
  EXPECT_FLOAT_EQ(PlayerController::_playerDeathPositionZ.z, w.player_pos().z);
  EXPECT_TRUE(w.pc().is_invoking("ReSpawn"));
  // Another 0.6 s on, the run must not have renewed the forward speed of the dead character.
  w.step(30);
  EXPECT_NEAR(w.body().velocity().z, 0, 1e-3);
}

TEST_F(Contacts, RespawnsOnceFiveSecondsAfterTheFirstDeathFrameAtTheLevelStart) {
  // Any value but zero, so that the zero after the respawn proves a reset.
  GameController::StarCount = 4;
  ASSERT_TRUE(run_into_the_first_wall());
  const float died = game_time::time();
  w.step();  // the first frame of the death routine schedules the respawn
  const float first = game_time::time();
  while (GameController::IsGameOver && game_time::time() < died + 10) w.step();
  // The five seconds count from the first frame of the death routine, not from the contact. The
  // loop notices the respawn at a frame's end, hence a tolerance just over one 0.02 s frame.
  EXPECT_NEAR(game_time::time(), first + 5, 0.021);
  EXPECT_FALSE(w.pc().is_invoking("ReSpawn"));
  EXPECT_EQ(w.player_pos(), (Vec3{-0.5f, 0.5f, 0}));
  EXPECT_FALSE(w.pc().enabled());
  EXPECT_TRUE(w.body().is_kinematic());
  EXPECT_FALSE(PlayerController::isDeath);
  EXPECT_FALSE(w.shown("/Canvas/DeathUI"));
  EXPECT_FALSE(w.shown("/BirdHolder"));
  EXPECT_FALSE(w.animator().get_bool(PlayerController::Die));
  EXPECT_FALSE(CameraController::Shaketrue);
  EXPECT_EQ(GameController::StarCount, 0);
  EXPECT_TRUE(UIController::StartButtonActive);
  // The respawn raises the start button's flag at once; the start screen itself is checked a frame
  // later.
  w.step();
  EXPECT_TRUE(w.shown("/Canvas/StartUI"));
  // The level is not rebuilt: the same ten walls stand.
  EXPECT_EQ(game_test::get<int>(w.map(), "wallsCaunt"), 10);
}

TEST_F(Contacts, NoRespawnWhileAContinueIsUnderWay) {
  struct Case {
    bool gold, ads, paid, respawns;
  };
  // The gold continue blocks the respawn by its own flag. The ad continue needs AdsTrue as well:
  // with AdsFlag alone, the third case, the character respawns.
  for (Case c :
       {Case{true, false, false, false}, Case{false, true, true, false}, Case{false, true, false, true}}) {
    PlayerController::GoldFlag = c.gold;
    PlayerController::AdsFlag = c.ads;
    Tz_GoogleAdmob::AdsTrue = c.paid;
    // Raising the flag is enough to start the death routine; no contact is needed.
    GameController::IsGameOver = true;
    for (int i = 0; i < 400 && GameController::IsGameOver; ++i) w.step();
    // A continue puts the character past the death point and the run goes on;
    // a respawn holds it at the level start.
    EXPECT_EQ(w.player_pos().z < 1, c.respawns) << c.gold << c.ads << c.paid;
    EXPECT_EQ(w.pc().is_invoking("ReSpawn"), false) << "pending at the end of a frame";
    PlayerController::GoldFlag = PlayerController::AdsFlag = Tz_GoogleAdmob::AdsTrue = false;
    // Puts the character back at the level start and into play, so that the next case's position
    // check does not see where this one ended.
    w.pc().ReSpawn();
    w.click("/Canvas/StartUI/StartButton");
    w.step();
  }
}

TEST_F(Contacts, ADeadlyContactWhileAlreadyDeadIsIgnored) {
  hit("deathWall");
  ASSERT_TRUE(GameController::IsGameOver);
  // A contact that was acted on would set the countdown back to 5, so a value of 2 afterwards
  // shows that the second one was dropped.
  game_test::set<float>(w.pc(), "_countDownto", 2);
  hit("BarrierCube");
  EXPECT_FLOAT_EQ(game_test::get<float>(w.pc(), "_countDownto"), 2);
}

// Held out of play (the start screen after a respawn, the win screen), the
// character is not killed by whatever still reaches it there.
TEST_F(Contacts, AHeldCharacterIsNotKilled) {
  w.pc().ReSpawn();
  ASSERT_FALSE(w.pc().enabled());
  hit("BarrierCube");
  hit("deathWall");
  EXPECT_FALSE(GameController::IsGameOver);
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  // The same call that did nothing while the character was held now kills, so it was the held
  // state that protected it, not the tag.
  hit("deathWall");
  EXPECT_TRUE(GameController::IsGameOver) << "in play again, it dies";
}

TEST_F(Contacts, TheSuperBootPassesBarriersAndIgnoresDeathWalls) {
  SuperBoot::SuperBootIsActive = true;
  const float z = w.player_pos().z;
  hit("BarrierCube");
  // A barrier moves the booted character 3 units forward; a death wall leaves it where it is.
  EXPECT_FLOAT_EQ(w.player_pos().z, z + 3);
  hit("deathWall");
  EXPECT_FLOAT_EQ(w.player_pos().z, z + 3);
  EXPECT_FALSE(GameController::IsGameOver);
}

TEST_F(Contacts, AShieldPushesThroughEveryHitUntilItBreaks) {
  Shield::shieldOn = true;
  Shield::shieldOff = false;
  const float z = w.player_pos().z;
  hit("BarrierCube");
  EXPECT_FLOAT_EQ(w.player_pos().z, z + 5);
  w.step(5);
  const float z2 = w.player_pos().z;
  // Each shielded hit schedules a break of its own 0.3 s later. The first is due at 0.30 s, this
  // one at 0.10 + 0.30 = 0.40 s, so at 0.32 s the shield is gone with one break pending.
  hit("deathWall");  // within the 0.3 s: still shielded
  EXPECT_FLOAT_EQ(w.player_pos().z, z2 + 5);
  EXPECT_FALSE(GameController::IsGameOver);
  w.step(11);  // 0.32 s after the first hit
  EXPECT_TRUE(Shield::shieldOff);
  EXPECT_FALSE(Shield::shieldOn);
  EXPECT_TRUE(w.get<ParticleSystem>("/ShieldBreak").is_playing());
  EXPECT_TRUE(w.pc().is_invoking("ShieldBreak"));  // the second break is still due
  // The pending break gives no protection: once the shield is off, the next hit kills.
  hit("BarrierCube");
  EXPECT_TRUE(GameController::IsGameOver);
}

TEST_F(Contacts, OnlyTheFloorRestoresTheJump) {
  game_test::set<bool>(w.pc(), "_isOnFloor", false);
  // The other tags go first, while the flag is down; after the floor has raised it, they could no
  // longer be seen to leave it alone.
  hit("Untagged");
  hit("EndWall");
  EXPECT_FALSE(game_test::get<bool>(w.pc(), "_isOnFloor"));
  hit("Floor");
  EXPECT_TRUE(game_test::get<bool>(w.pc(), "_isOnFloor"));
}

struct Credit {
  int score, gold;
  bool banked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Credit's namespace;
// otherwise failures print the raw bytes.
void PrintTo(const Credit& c, std::ostream* os) {
  *os << "score " << c.score << ", gold " << c.gold << (c.banked ? ": banked" : ": not banked");
}

// Contacts already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EndWallCredit : public Contacts, public ::testing::WithParamInterface<Credit> {};

TEST_P(EndWallCredit, BanksScoreAndGoldOnlyAbove909) {
  const Credit c = GetParam();
  // Totals above zero show that the run is added, not stored over them: 910 points and 12 gold
  // give 1910 and 52, while 909 leaves 1000 and 40.
  settings::set_int("HighScore", 1000);
  settings::set_int("HighGoldScore", 40);
  ScoreController::LevelScore = c.score;
  ScoreController::LevelGold = c.gold;
  Shield::shieldOff = false;
  GameObject& end = w.find("/EndWall");
  w.pc().on_trigger_enter(Contact{nullptr, &end, "EndWall"});
  EXPECT_EQ(settings::get_int("HighScore"), c.banked ? 1000 + c.score : 1000);
  EXPECT_EQ(settings::get_int("HighGoldScore"), c.banked ? 40 + c.gold : 40);
  EXPECT_EQ(ScoreController::HighScore, c.banked ? 1000 + c.score : 0);
  // The win screen shows the run's own score and gold whether or not they were banked.
  EXPECT_EQ(w.text("/Canvas/WinUI/WinScore"), std::to_string(c.score));
  EXPECT_EQ(w.text("/Canvas/WinUI/WinGold"), std::to_string(c.gold));
  EXPECT_EQ(w.text("/Canvas/WinUI/x2Free"), "x2 GOLD  +" + std::to_string(c.gold));
  EXPECT_EQ(w.text("/Canvas/WinUI/LevelCompleted"), "level\n1");
  EXPECT_TRUE(Shield::shieldOff);
  EXPECT_TRUE(Magnet::MagnetOff);
  EXPECT_FALSE(w.pc().enabled());
}

// 909 and 910 sit on either side of the limit. The last case banks its score with no gold, so the
// gold total stays at 40.
INSTANTIATE_TEST_SUITE_P(Scores, EndWallCredit,
                         ::testing::Values(Credit{909, 12, false}, Credit{910, 12, true},
                                           Credit{2500, 0, true}),
                         [](const auto& test) {
                           return "score" + std::to_string(test.param.score) + "_gold" +
                                  std::to_string(test.param.gold);
                         });

TEST_F(Contacts, BankedTotalsStopAtTheTopOfA32BitInteger) {
  // Leaves room for 100 points and 3 gold. Adding 2500 and 12 would pass the limit of a 32-bit
  // int, so both totals must stop there.
  settings::set_int("HighScore", INT32_MAX - 100);
  settings::set_int("HighGoldScore", INT32_MAX - 3);
  ScoreController::LevelScore = 2500;
  ScoreController::LevelGold = 12;
  GameObject& end = w.find("/EndWall");
  w.pc().on_trigger_enter(Contact{nullptr, &end, "EndWall"});
  EXPECT_EQ(settings::get_int("HighScore"), INT32_MAX);
  EXPECT_EQ(settings::get_int("HighGoldScore"), INT32_MAX)
      << "a balance near the top never turns into a debt";
  EXPECT_EQ(ScoreController::HighScore, INT32_MAX);
}

TEST_F(Contacts, WinAnimationAddsTheConoJumpOnlyForCono) {
  GameObject& end = w.find("/EndWall");
  for (const char* name : {"Grumlet Fiery", "Grumlet Cono"}) {
    settings::set_string("characterName", name);
    w.pc().ChangePlayer(name);
    w.pc().on_trigger_enter(Contact{nullptr, &end, "EndWall"});
    EXPECT_TRUE(w.animator(name).get_bool(PlayerController::WinJump)) << name;
    EXPECT_EQ(w.animator(name).get_bool(PlayerController::WinJumpCono), std::string(name) == "Grumlet Cono");
    // Each model has its own animator, and the respawn must lower both win flags on the one in
    // use.
    w.pc().ReSpawn();
    EXPECT_FALSE(w.animator(name).get_bool(PlayerController::WinJump));
    EXPECT_FALSE(w.animator(name).get_bool(PlayerController::WinJumpCono));
  }
}

TEST(CharacterModels, TheStoredCharacterIsTheOnlyModelShownAndDrivesTheAnimation) {
  for (auto [stored, shown] :
       {std::pair{"", "Grumlet Cyclopes"}, std::pair{"Grumlet Fiery", "Grumlet Fiery"}}) {
    // A new world for each round, because the model is chosen while the scene loads and the name
    // must be stored before that.
    GameWorld w;
    settings::set_string("characterName", stored);
    ASSERT_TRUE(w.load("Run"));
    for (const char* n : {"Grumlet Cyclopes", "Grumlet Fiery", "Grumlet Cono"})
      EXPECT_EQ(w.shown(std::string("/Player/") + n), std::string(n) == shown) << n;
    EXPECT_EQ(game_test::get<Component*>(w.pc(), "_animCont"), &w.animator(shown));
  }
}

}  // namespace
