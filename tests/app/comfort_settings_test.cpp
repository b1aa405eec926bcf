// The settings panel end to end: its choices take effect at once, are kept in
// the real settings file for the next start, and a bad stored value is
// reported and read as the default.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/temp_folder.h"

namespace {

struct ComfortRun : ::testing::Test {
  TempFolder dir;
  GameRun play(const std::string& script) {
    dir.write("try.play", script);
    return run_game({"--headless", "--seed", "1", "--data-dir", dir.file("data"), "--scene", "Game",
                     "--script", dir.file("try.play")});
  }
  // Every dump line of a run.
  static std::vector<nlohmann::json> dumps(const GameRun& run) {
    std::vector<nlohmann::json> out;
    std::size_t start = 0;
    while (start < run.out.size()) {
      std::size_t end = run.out.find('\n', start);
      if (end == std::string::npos) end = run.out.size();
      if (run.out[start] == '{') out.push_back(nlohmann::json::parse(run.out.substr(start, end - start)));
      start = end + 1;
    }
    return out;
  }
  static nlohmann::json object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return o;
    return {};
  }
};

const char* const kCard = "/Canvas/Settings/Panel/Card/";

TEST_F(ComfortRun, ChoicesTakeEffectAtOnceAndAreKeptForTheNextStart) {
  // At 540 x 960 the music slider runs from x 80 to 460 at y 720, the
  // effects slider below it at y 630: 175 is a quarter of the way, 365 three
  // quarters. The key for a step right becomes J.
  std::string script = "wait 3\nclick /Canvas/StartUI/SettingsButton\n";
  for (const char* s : {"ReduceMotion", "ReduceFlashing", "HighContrast", "Vibration", "FrameReadout"})
    script += std::string("click ") + kCard + s + "\n";
  script +=
      "screen 540 960\ntouch began 175 720\ntouch ended 175 720\nwait 3\n"
      "touch began 365 630\ntouch ended 365 630\nwait 3\n"
      "click /Canvas/Settings/Panel/Card/KeysButton\nclick /Canvas/Settings/Panel/KeysCard/Right\nwait 1\n"
      "key j\nwait 1\nclick /Canvas/Settings/Panel/KeysCard/Back\nwait 1\ndump /Canvas/Settings\n"
      "click " +
      std::string(kCard) + "Done\nwait 1\n";
  GameRun first = play(script);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const nlohmann::json want = {
      {"musicVolume", 25},           {"effectsVolume", 75}, {"reduceMotion", true}, {"reduceFlashing", true},
      {"highContrastHazards", true}, {"vibration", false},  {"frameReadout", true}};
  auto d = dumps(first);
  ASSERT_EQ(d.size(), 1u) << first.out;
  const nlohmann::json panel = object(d[0], "/Canvas/Settings")["components"]["SettingsPanel"];
  for (const auto& [key, value] : want.items()) EXPECT_EQ(panel[key], value) << key;
  EXPECT_EQ(panel["_choosing"], -1) << "the key was taken";
  const nlohmann::json stored = nlohmann::json::parse(dir.read("data/settings.json"));
  const nlohmann::json want_stored = {{"MusicVolume", 25},   {"EffectsVolume", 75},      {"ReduceMotion", 1},
                                      {"ReduceFlashing", 1}, {"HighContrastHazards", 1}, {"Vibration", 0},
                                      {"FrameReadout", 1},   {"KeyRight", "j"}};
  for (const auto& [key, value] : want_stored.items()) EXPECT_EQ(stored[key], value) << key;

  // The next start has them all, the switches say so, J steps right and the
  // step is drawn on its lane at once (no slide).
  GameRun second = play(
      "wait 3\ndump /Canvas/Settings /Canvas/Settings/Panel/Card/Vibration/Label "
      "/Canvas/Settings/Panel/Card/ReduceMotion/Label\n"
      "click /Canvas/StartUI/StartButton\nwait 40\nkey j\nwait 3\ndump Player\n");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  d = dumps(second);
  ASSERT_EQ(d.size(), 2u) << second.out;
  const nlohmann::json again = object(d[0], "/Canvas/Settings")["components"]["SettingsPanel"];
  for (const auto& [key, value] : want.items()) EXPECT_EQ(again[key], value) << key;
  EXPECT_EQ(object(d[0], std::string(kCard) + "Vibration/Label")["components"]["Text"]["text"], "Off");
  EXPECT_EQ(object(d[0], std::string(kCard) + "ReduceMotion/Label")["components"]["Text"]["text"], "On");
  const nlohmann::json player = object(d[1], "/Player");
  ASSERT_EQ(player["position"][0], 1.5) << "the step to the right lane was taken";
  if (player.contains("drawnPosition")) {
    EXPECT_EQ(player["drawnPosition"][0], 1.5) << "the step slides";
  }
}

TEST_F(ComfortRun, ABadStoredValueIsReportedAndReadAsTheDefault) {
  std::filesystem::create_directories(dir.file("data"));
  dir.write("data/settings.json",
            "{\"MusicVolume\": 250, \"Vibration\": 3, \"ReduceMotion\": \"yes\", \"CurrentLevelEasy\": 4}");
  GameRun run = play("wait 3\ndump /Canvas/Settings\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("settings: stored \"MusicVolume\" is 250, not 0 to 100: 100 is used"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("settings: stored \"Vibration\" is 3, not 0 to 1: 1 is used"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("/ReduceMotion: expected a 32-bit integer, got \"yes\""), std::string::npos)
      << run.err;
  auto d = dumps(run);
  ASSERT_EQ(d.size(), 1u) << run.out;
  const nlohmann::json panel = object(d[0], "/Canvas/Settings")["components"]["SettingsPanel"];
  EXPECT_EQ(panel["musicVolume"], 100);
  EXPECT_EQ(panel["vibration"], true);
  EXPECT_EQ(panel["reduceMotion"], false);
  EXPECT_EQ(d[0]["settings"]["CurrentLevelEasy"], 4) << "the game's own keys keep their values";
}

}  // namespace
