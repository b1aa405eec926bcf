// Controller files: the game's own load, broken ones are refused with the place.

#include "engine/animation/controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/assets_dir.h"
#include "platform/animation.h"

namespace {

// Goes through the folder itself rather than a list of names, so a controller added later is
// checked without touching this test. Subfolders are not searched.
TEST(Controller, EveryControllerOfTheGameLoads) {
  namespace fs = std::filesystem;
  int count = 0;
  for (const auto& e : fs::directory_iterator(fs::path(engine::assets_dir()) / "animations")) {
    if (e.path().extension() != ".json") continue;
    // The first path is the one opened; the second names the file relative to the assets folder.
    auto c = engine::read_controller_file(e.path().string(), "animations/" + e.path().filename().string());
    EXPECT_TRUE(c.ok()) << c.error().text();
    ++count;
  }
  // Without this an empty folder would pass, since the loop would have checked nothing.
  EXPECT_GE(count, 1);
}

// Looks the names up by the ids game code would use. A negative index means the controller lacks
// the parameter, so renaming one in the file fails here.
TEST(Controller, TheCharacterHasTheParametersTheGameSets) {
  auto c =
      engine::read_controller_file(engine::asset_file("animations/grumlet.json"), "animations/grumlet.json");
  ASSERT_TRUE(c.ok()) << c.error().text();
  for (const char* name : {"Die", "Run Forward", "WinJumpCono", "WinJump", "Jump"})
    EXPECT_GE(c.value()->parameter_index(animator_param_id(name)), 0) << name;
}

TEST(Controller, ParameterIdsAreStableAndDistinct) {
  // The right side is put together at run time, so equal ids show that the characters count and
  // not the address of the text.
  EXPECT_EQ(animator_param_id("Run Forward"), animator_param_id(std::string("Run ") + "Forward"));
  // Upper and lower case make different parameters.
  EXPECT_NE(animator_param_id("Jump"), animator_param_id("jump"));
  EXPECT_NE(animator_param_id("Die"), animator_param_id("WinJump"));
}

TEST(Controller, BrokenControllersAreRefusedWithThePlace) {
  // Completes most of the cases below with two valid states, so that the one fault under test is
  // what gets reported.
  const std::string states = R"("states": [{"name": "A"}, {"name": "B"}])";
  struct Case {
    std::string json;
    std::string error;
  };
  // Each expected text is the file's name, the place as a path into the JSON, and the reason. List
  // positions count from 0: with keys at 0.5 s and then 0.2 s, the place ends in position/1/0, the
  // time of the second key.
  const Case cases[] = {
      {"{}", "t.json: /: missing \"states\""},
      {R"({"states": []})", "t.json: /states: needs at least one state"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})",
       "t.json: /states/1/name: state \"A\" is listed twice"},
      {R"({"states": [{"name": "A", "clip": "Nope"}]})", "t.json: /states/0/clip: no clip \"Nope\""},
      {R"({"default_state": "C", )" + states + "}", "t.json: /default_state: no state \"C\""},
      {R"({"parameters": [{"name": "P", "type": "float"}], )" + states + "}",
       "t.json: /parameters/0/type: unknown parameter type \"float\" (bool, trigger)"},
      {R"({"parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "trigger"}], )" + states + "}",
       "t.json: /parameters/1/name: parameter \"P\" is listed twice"},
      {R"({"transitions": [{"from": "A", "to": "C", "exit_time": 1}], )" + states + "}",
       "t.json: /transitions/0/to: no state \"C\""},
      {R"({"transitions": [{"from": "A", "to": "B", "when": {"Jmup": true}}], )" + states + "}",
       "t.json: /transitions/0/when/Jmup: no parameter \"Jmup\""},
      {R"({"parameters": [{"name": "T", "type": "trigger"}], "transitions": [{"from": "A", "to": "B", "when": {"T": false}}], )" +
           states + "}",
       "t.json: /transitions/0/when/T: trigger \"T\" can only be tested for true (set)"},
      {R"({"transitions": [{"from": "A", "to": "B"}], )" + states + "}",
       "t.json: /transitions/0: a transition needs \"when\" conditions or an \"exit_time\""},
      {R"({"transitions": [{"from": "A", "to": "B", "exit_time": 1, "to_self": true}], )" + states + "}",
       "t.json: /transitions/0/to_self: \"to_self\" is for transitions from \"any\""},
      {R"({"clips": {"c": {"nodes": {"N": {"position": [[0.5, [0, 0, 0]], [0.2, [1, 1, 1]]]}}}}, )" + states +
           "}",
       "t.json: /clips/c/nodes/N/position/1/0: keys out of order: 0.2 s is not after 0.5 s"},
      {R"({"clips": {"c": {"nodes": {"N": {"rotation": [[0, [0, 0]]]}}}}, )" + states + "}",
       "t.json: /clips/c/nodes/N/rotation/0/1: expected [x, y, z], got an array of 2"},
      {R"({"clips": {"c": {"nodes": {"N": {"postion": [[0, [0, 0, 0]]]}}}}, )" + states + "}",
       "t.json: /clips/c/nodes/N/postion: unknown key \"postion\""},
      {R"({"clips": {"c": {"nodes": {".Door": {"position": [[0, [0, 0, 0]]]}}}}, )" + states + "}",
       "t.json: /clips/c/nodes/.Door: an object target is \".\" or \"./Child/Grandchild\", got \".Door\""},
      {R"({"clips": {"c": {"loop": 1, "nodes": {}}}, )" + states + "}",
       "t.json: /clips/c/loop: expected true or false, got 1"},
  };
  for (const Case& c : cases) {
    auto r = engine::parse_controller(c.json, "t.json", "animations/t.json");
    // Stops the test here, as a file that was accepted has no error for the next line to read.
    ASSERT_FALSE(r.ok()) << c.json;
    // Compares the whole text, so rewording a message or changing how a place is written means
    // changing the table as well.
    EXPECT_EQ(r.error().text(), c.error);
  }
}

}  // namespace
