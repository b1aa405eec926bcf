// A scripted run of Easy level 1 (lane steps, a jump, a crouch) through the
// real executable gives the game state it gave before frames were drawn
// between physics steps: drawing reads the stepped state and never writes it.
// The dumps add where the character and the camera are drawn.
//
// The table was recorded from the game as it was before the drawn state
// existed; a change of the game's rules that moves these numbers re-records
// it, saying why in the commit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/temp_folder.h"

namespace {

struct Recorded {
  int frame;
  float player[3], velocity[3], camera[3];
  int level_score;
};

// Every 10 frames from frame 118 on, until the first wall stops the character.
constexpr Recorded kRecorded[] = {
    {118,
     {-0.5f, 2.8767254f, 56.381855f},
     {0.0f, 0.9074366f, 30.0f},
     {-0.5006466f, 7.1796083f, 45.927395f},
     130},
    {128,
     {-0.5f, 2.6657069f, 61.08681f},
     {0.0f, -2.960226f, 30.0f},
     {-0.5001084f, 7.3697314f, 50.643887f},
     140},
    {138,
     {-0.5f, 1.7558869f, 66.37988f},
     {0.0f, -6.6321535f, 30.0f},
     {-0.5000146f, 6.855958f, 55.938972f},
     150},
    {148,
     {-0.5f, 0.44120377f, 71.08484f},
     {0.0f, -9.385041f, 30.0f},
     {-0.5000025f, 5.840323f, 60.644188f},
     160},
    {158,
     {-0.5f, 0.47536227f, 75.69271f},
     {0.0f, 0.25588512f, 30.0f},
     {-0.5000004f, 5.190865f, 65.28172f},
     168},
    {168,
     {-0.5f, 0.49669316f, 80.95475f},
     {0.0f, 0.04133463f, 30.0f},
     {-0.5000001f, 5.1047554f, 70.533165f},
     178},
    {178,
     {-0.5f, 0.49944526f, 85.631134f},
     {0.0f, 0.0069355965f, 30.0f},
     {-0.5000001f, 5.099688f, 75.20861f},
     188},
};

const nlohmann::json& object_named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return o;
  throw std::runtime_error("no " + name + " in the dump");
}

void expect_near(const nlohmann::json& got, const float (&want)[3], const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<float>(), want[i], 1e-4f) << what << "[" << i << "]";
}

TEST(ScriptedDumps, TheGameStateIsTodaysApartFromTheDrawnFields) {
  TempFolder data;
  std::string script =
      "store int currentlevel 1\nwait 3\nclick /Canvas/StartUI/StartButton\nwait 40\nswipe left\nwait 30\n"
      "swipe right\nwait 20\nswipe up\nwait 10\nswipe down\nwait 5\n";
  for (int i = 0; i < 7; ++i) script += "wait 10\ndump Player \"Main Camera\"\n";
  data.write("run.txt", script);
  const GameRun run = run_game({"--headless", "--scene", "Game", "--seed", "7", "--data-dir", data.path(),
                                "--script", data.file("run.txt")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<nlohmann::json> dumps;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), std::size(kRecorded));
  int drawn_apart = 0;
  for (size_t i = 0; i < dumps.size(); ++i) {
    const nlohmann::json& d = dumps[i];
    const Recorded& r = kRecorded[i];
    const std::string at = "frame " + std::to_string(r.frame);
    ASSERT_EQ(d["frame"], r.frame);
    const nlohmann::json& player = object_named(d, "Player");
    expect_near(player["position"], r.player, at + " player");
    expect_near(player["components"]["Rigidbody"]["velocity"], r.velocity, at + " velocity");
    expect_near(object_named(d, "Main Camera")["position"], r.camera, at + " camera");
    EXPECT_EQ(d["statics"]["ScoreController.LevelScore"], r.level_score) << at;
    // Drawn between steps: up to one step (0.6 units) behind the stepped place, never ahead.
    if (player.contains("drawnPosition")) {
      ++drawn_apart;
      const float lag = r.player[2] - player["drawnPosition"][2].get<float>();
      EXPECT_GE(lag, 0) << at;
      EXPECT_LE(lag, 0.61f) << at;
    }
    ASSERT_TRUE(d.contains("camera")) << at;
    EXPECT_EQ(d["camera"]["path"], "/Main Camera");
    EXPECT_NEAR(d["camera"]["drawnPosition"][2].get<float>(), r.camera[2], 0.61f) << at;
  }
  EXPECT_GT(drawn_apart, 0);
}

}  // namespace
