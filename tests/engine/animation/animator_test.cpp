// The Animator component in a running world: its controller file, parameters set
// by game code, poses for the renderer, the objects its clips move, and what
// dumps and scene files see.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/controller_library.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/field_reader.h"
#include "engine/assets/field_writer.h"
#include "platform/animation.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// Names starting with a dot move scene objects, while "Hinge" is a node of the model. Bob defaults
// to true, so Opening holds until a test clears it or the exit time of 1.5 leads on to Gone. Gone
// is reached by no other transition.
const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Bob", "type": "bool", "default": true}],
  "clips": {
    "open": {"nodes": {
      ".": {"position": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
      "./Panel/Knob": {"rotation": [[0, [0, 0, 0]], [1, [0, 0, 90]]]},
      "Hinge": {"scale": [[0, [1, 1, 1]], [1, [1, 3, 1]]]}}},
    "shrink": {"length": 0.5, "nodes": {".": {"scale": [[0, [1, 1, 1]], [0.5, [0, 0, 0]]]}}}
  },
  "states": [{"name": "Closed"}, {"name": "Opening", "clip": "open"}, {"name": "Gone", "clip": "shrink"}],
  "transitions": [
    {"from": "Closed", "to": "Opening", "when": {"Open": true}},
    {"from": "Opening", "to": "Closed", "when": {"Bob": false}},
    {"from": "Gone", "to": "Closed", "when": {"Open": true}},
    {"from": "Opening", "to": "Gone", "exit_time": 1.5}
  ]
})";

struct AnimatorTest : ::testing::Test {
  // Read when the fixture is built, before SetUp() points the engine at the temporary folder, so
  // TearDown() can put it back.
  std::string previous_assets = engine::assets_dir();
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("gr_animator_test_" + std::to_string(::getpid()));
  std::unique_ptr<TestWorld> w;
  const int open = animator_param_id("Open"), bob = animator_param_id("Bob");

  void SetUp() override {
    fs::create_directories(dir / "animations");
    std::ofstream(dir / "animations" / "door.json") << kDoor;
    // Not a usable controller: a state's name has to be text, and this one is a number.
    std::ofstream(dir / "animations" / "broken.json") << R"({"states": [{"name": 1}]})";
    engine::set_assets_dir(dir.string());
    // Drops controllers read by earlier tests, so that the files just written are the ones loaded.
    engine::clear_controller_cache();
    // Each step is a quarter of a second, so the clip times in the tests are multiples of 0.25:
    // two steps make 0.5 s.
    w = std::make_unique<TestWorld>(0.25f);
  }
  void TearDown() override {
    // The world goes first, so no animator is left when the cache, the assets folder and the files
    // are taken away.
    w.reset();
    engine::clear_controller_cache();
    engine::set_assets_dir(previous_assets);
    fs::remove_all(dir);
  }
  // A door at (5, 0, 0) with a knob below a panel, and its animator.
  Animator* door(GameObject** object = nullptr) {
    GameObject* o = w->object("Door");
    o->transform().set_local_position({5, 0, 0});
    // Both names matter: the clip finds its target by the path ./Panel/Knob from the animator's
    // object.
    GameObject* panel = w->object("Panel", o);
    w->object("Knob", panel);
    auto* a = w->add<Animator>(o);
    a->set_controller("animations/door.json");
    if (object) *object = o;
    return a;
  }
};

TEST_F(AnimatorTest, GameCodeDrivesTheStatesThroughIds) {
  Animator* a = door();
  EXPECT_EQ(a->current_state(), "Closed");
  EXPECT_TRUE(a->get_bool(bob)) << "a bool's default";
  // Setting the trigger changes nothing yet; the transition is taken in the next step, which also
  // uses the trigger up.
  a->set_trigger(open);
  w->step();
  EXPECT_EQ(a->current_state(), "Opening");
  // The Opening to Closed transition waits for Bob to be false, so clearing it leads back without
  // an exit time.
  a->set_bool(bob, false);
  w->step();
  EXPECT_EQ(a->current_state(), "Closed");
  a->set_bool(animator_param_id("Missing"), true);  // ignored
  EXPECT_FALSE(a->get_bool(animator_param_id("Missing")));
}

TEST_F(AnimatorTest, ModelNodesArePosedForTheRenderer) {
  Animator* a = door();
  a->set_trigger(open);
  w->step();   // enters Opening
  w->step(2);  // 0.5 s into the clip
  Vec3 p{0, 0, 0}, s{1, 1, 1};
  Quat r{};
  // Halfway through the one-second clip the y scale is halfway from 1 to 3, so 2. Hinge has no
  // position keys, hence the zero position.
  ASSERT_TRUE(a->node_pose("Hinge", &p, &r, &s));
  EXPECT_NEAR(s.y, 2, 1e-5f);
  EXPECT_EQ(p, Vec3{});
  EXPECT_FALSE(a->node_pose("Knob", &p, &r, &s)) << "an object target is not a model node";
}

TEST_F(AnimatorTest, ObjectTargetsMoveByOffsetsThatLeaveOtherMovesAlone) {
  GameObject* o;
  Animator* a = door(&o);
  Transform* knob = o->transform().find("Panel")->find("Knob");
  a->set_trigger(open);
  w->step();
  // The clip's y goes from 0 to 2 within a second, which makes 1 here. It is added to the door's
  // own place, so x stays 5. The knob has turned half of its 90 degrees.
  w->step(2);  // 0.5 s: up by 1
  EXPECT_NEAR(o->transform().local_position().y, 1, 1e-5f);
  EXPECT_NEAR(o->transform().local_position().x, 5, 1e-5f);
  EXPECT_NEAR(angle(knob->local_rotation(), Quat::euler(0, 0, 45)), 0, 0.05f);
  // Something else moves the door sideways; the animation keeps lifting it.
  o->transform().set_local_position(o->transform().local_position() + Vec3{2, 0, 0});
  w->step(2);  // 1 s: up by 2
  EXPECT_NEAR(o->transform().local_position().x, 7, 1e-5f);
  EXPECT_NEAR(o->transform().local_position().y, 2, 1e-5f);
  // Leaving the state takes its offsets back.
  a->set_bool(bob, false);
  w->step();
  EXPECT_EQ(a->current_state(), "Closed");
  EXPECT_NEAR(o->transform().local_position().y, 0, 1e-5f);
  EXPECT_NEAR(o->transform().local_position().x, 7, 1e-5f);
  EXPECT_NEAR(angle(knob->local_rotation(), Quat{}), 0, 0.05f);
}

// A scale multiplied by zero cannot be divided back, so the animator has to restore the object's
// own scale some other way. An uneven scale shows that each axis returns.
TEST_F(AnimatorTest, AScaleOfZeroGivesTheObjectsOwnScaleBack) {
  GameObject* o;
  Animator* a = door(&o);
  o->transform().set_local_scale({2, 3, 4});
  a->set_trigger(open);
  w->step();
  w->step(6);  // 1.5 s into Opening: on to Gone
  ASSERT_EQ(a->current_state(), "Gone");
  // Half a second, the full length of the shrink clip, so the scale has reached zero.
  w->step(2);
  EXPECT_EQ(o->transform().local_scale(), Vec3{});
  a->set_trigger(open);
  w->step();
  EXPECT_EQ(a->current_state(), "Closed");
  EXPECT_EQ(o->transform().local_scale(), (Vec3{2, 3, 4}));
}

TEST_F(AnimatorTest, DumpsShowTheControllerStateAndParameters) {
  Animator* a = door();
  a->set_trigger(open);
  w->step();
  // Keeps keys in the order they are written, which the comparison with an exact text depends on.
  nlohmann::ordered_json out;
  engine::JsonFieldWriter writer(out);
  a->reflect(writer);
  // Open reads false although it was just set: the transition into Opening consumed it. Bob shows
  // its default.
  EXPECT_EQ(
      out.dump(),
      R"({"controller":"animations/door.json","state":"Opening","parameters":{"Open":false,"Bob":true}})");
}

// The reader needs a resolver, but these fields hold no references. Each lookup reports no error
// and leaves its reference as it was.
struct NoRefs : engine::RefResolver {
  std::optional<engine::LoadError> object(const std::string&, ObjectRef&) override { return {}; }
  std::optional<engine::LoadError> component(const std::string&, ComponentRefBase&) override { return {}; }
  std::optional<engine::LoadError> template_ref(const std::string&, TemplateRef&) override { return {}; }
  std::optional<engine::LoadError> asset(const std::string&, const char*) override { return {}; }
};

TEST_F(AnimatorTest, SceneFilesSetTheControllerAndMayStartElsewhere) {
  nlohmann::json fields = {
      {"controller", "animations/door.json"}, {"state", "Opening"}, {"parameters", {{"Bob", false}}}};
  auto* a = w->add<Animator>(w->object("Door"));
  NoRefs refs;
  engine::JsonFieldReader reader(fields, "Scene.json", "/objects/0/components/0", "Animator", refs);
  // The same reflect() that wrote the dump now reads: the kind of visitor passed in decides the
  // direction.
  a->reflect(reader);
  ASSERT_TRUE(reader.finish().ok());
  // The state holds without a single step, and Bob's false from the file wins over the
  // controller's default of true.
  EXPECT_EQ(a->current_state(), "Opening");
  EXPECT_FALSE(a->get_bool(bob));
  // A parameter the controller does not have is an unknown field of the file.
  nlohmann::json bad = {{"controller", "animations/door.json"}, {"parameters", {{"Bobb", true}}}};
  engine::JsonFieldReader bad_reader(bad, "Scene.json", "/objects/0/components/0", "Animator", refs);
  a->reflect(bad_reader);
  // Problems met while reading are collected and come out here, with the place as a path into the
  // JSON down to the misspelt key.
  auto status = bad_reader.finish();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().place, "/objects/0/components/0/parameters/Bobb");
}

// Setting parameters and stepping must be harmless without a controller, and nothing set is
// remembered: Bob stays false after being set to true.
TEST_F(AnimatorTest, WithoutAUsableControllerTheAnimatorDoesNothing) {
  for (const char* path : {"animations/broken.json", "animations/missing.json", ""}) {
    auto* a = w->add<Animator>(w->object("Thing"));
    a->set_controller(path);
    a->set_bool(bob, true);
    a->set_trigger(open);
    w->step();
    EXPECT_EQ(a->current_state(), "") << path;
    EXPECT_FALSE(a->get_bool(bob)) << path;
    Vec3 p{};
    EXPECT_FALSE(a->node_pose("Hinge", &p, nullptr, nullptr)) << path;
  }
}

}  // namespace
