// The sandbox scene: copies on a timer with their inner references remapped, a
// blinking routine, and objects destroyed after a while.

#include <gtest/gtest.h>

#include "engine/assets/dump.h"
#include "support/scene_test_world.h"

namespace {

using nlohmann::json;

json objects(SceneTestWorld& w, std::vector<std::string> selectors) {
  return engine::dump(w.world(), selectors)["objects"];
}

TEST(SandboxScene, SpawnsBlinksAndDestroysOnTime) {
  SceneTestWorld w;
  ASSERT_TRUE(w.load("Sandbox"));
  EXPECT_EQ(w->scene_name(), "Sandbox");

  // The placed copy's references point at its own parts.
  json placed = objects(w, {"/Placed Orbiter"})[0]["components"]["Linker"];
  EXPECT_EQ(placed["tip"], "/Placed Orbiter/Arm/Tip");
  EXPECT_EQ(placed["tipBlinker"], "/Placed Orbiter/Arm/Tip#Blinker");

  w.step_seconds(0.55f);
  EXPECT_EQ(objects(w, {"Orbiter(Clone)"}).size(), 1u);
  EXPECT_NE(scene::find("Doomed"), nullptr);

  w.step_seconds(1.0f);  // 1.55 s: three orbiters, the doomed object gone
  json clones = objects(w, {"Orbiter(Clone)"});
  ASSERT_EQ(clones.size(), 3u);
  for (std::size_t i = 0; i < clones.size(); ++i) {
    std::string path = clones[i]["path"];
    EXPECT_EQ(path.rfind("/Spawned/", 0), 0u) << path;
    json linker = clones[i]["components"]["Linker"];
    EXPECT_EQ(linker["tip"], path + "/Arm/Tip");
    EXPECT_EQ(linker["tipBlinker"], path + "/Arm/Tip#Blinker");
    EXPECT_GT(linker["frames"].get<int>(), 0);
    EXPECT_NEAR(clones[i]["position"][0].get<float>(), -2 + 3.0f * float(i), 1e-4);
  }
  EXPECT_EQ(objects(w, {"/Orbiter Spawner"})[0]["components"]["Spawner"]["spawned"], 3);
  EXPECT_EQ(scene::find_including_inactive("Doomed"), nullptr);

  // Beacon: a switch every 0.5 s, so three by 1.55 s, the lamp off after an odd count.
  json beacon = objects(w, {"Beacon"})[0]["components"]["Blinker"];
  EXPECT_EQ(beacon["blinks"], 3);
  EXPECT_EQ(objects(w, {"Lamp"})[0]["active"], false);

  // Sparks come every 0.25 s and live 1.5 s: at most six at once, none at the end.
  EXPECT_LE(objects(w, {"Spark(Clone)"}).size(), 6u);
  w.step_seconds(2.5f);
  EXPECT_EQ(objects(w, {"/Spark Spawner"})[0]["components"]["Spawner"]["spawned"], 8);
  EXPECT_TRUE(objects(w, {"Spark(Clone)"}).empty());
  EXPECT_EQ(objects(w, {"Orbiter(Clone)"}).size(), 3u);
}

}  // namespace
