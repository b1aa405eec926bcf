// Loading scene and template files into a world: refused files leave the running
// scene alone, loaded ones come back out of a dump as they went in.

#include "engine/assets/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/dump.h"
#include "engine/core/log_buffer.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "support/scene_test_world.h"

namespace {

using nlohmann::json;

// Writes scene and template files into a temporary assets folder, loads them into a test world and
// checks the result through lookups, dumps and errors. The SceneFiles fixture first loads a scene
// "Before" with one object, "Old", so that a test can see whether a load replaced the running
// scene or left it alone. Probe appends its lifecycle hooks to this shared list, which the fixture
// empties once "Before" has settled; what a test finds in it comes from its own loads and steps.
// The last tests check which objects and values a dump shows.
std::vector<std::string> g_hooks;

struct Entry {
  std::string name;
  int weight = 1;
  void reflect(Reflector& r) {
    r.value("name", name);
    r.value("weight", weight);
  }
};

// Holds one field of each reference kind plus lists of references and of structs, so that one
// component can carry most of the faults and round trips below.
class Probe : public Component {
  GR_COMPONENT(Probe)
 public:
  int count = 1;
  float speed = 2;
  std::string label = "probe";
  ObjectRef other;
  ComponentRef<Probe> peer;
  TemplateRef prefab;
  std::vector<ObjectRef> targets;
  std::vector<Entry> entries;

  void reflect(Reflector& r) override {
    r.value("count", count);
    r.value("speed", speed);
    r.value("label", label);
    r.value("other", other);
    r.value("peer", peer);
    r.value("prefab", prefab);
    r.value("targets", targets);
    r.value("entries", entries);
  }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void on_destroy() override { note("destroy"); }

 private:
  // Entries read "awake Glow": the hook, a space and the object's name. Tests compare these
  // strings and their "awake" prefix, so a change of the format has to be made there too.
  void note(const char* hook) { g_hooks.push_back(std::string(hook) + " " + game_object().name()); }
};

// Serves as the component of the wrong type for a Probe reference, and its x tells apart siblings
// that share a name.
class Other : public Component {
  GR_COMPONENT(Other)
 public:
  int x = 0;
  void reflect(Reflector& r) override { r.value("x", x); }
};

class SceneFiles : public testing::Test {
 protected:
  // The component types have to be registered before the load, because the scene names them by
  // text. The step lets the first frame's hooks of "Old" run, so the clear after it leaves nothing
  // of "Before" to be recorded later except its destruction.
  SceneFiles() {
    engine::types().component<Probe>();
    engine::types().component<Other>();
    g_hooks.clear();
    files.write("scenes/Before.json", R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}]}]})");
    // An ASSERT macro returns from the function on failure, which a constructor does not allow, so
    // this is an EXPECT.
    EXPECT_TRUE(w.load("Before"));
    w.step();
    g_hooks.clear();
  }

  // Members are built in this order and destroyed in reverse, so files exists before the world and
  // outlives it.
  TempAssets files;
  SceneTestWorld w;
};

// ---- Refused files ----------------------------------------------------------------

struct Broken {
  const char* scene;   // scenes/Bad.json
  const char* prefab;  // prefabs/P.json, when not null
  const char* id;
  const char* file;  // the file named, under the assets folder
  // Takes three forms: empty when the fault lies with the whole file, line:column for text that is
  // not JSON, and otherwise a path of keys and indices such as /objects/2/active.
  const char* place;
  const char* message;  // part of the message
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.id << " at " << c.file << ": " << c.place; }

// SceneFiles already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RefusedScene : public SceneFiles, public testing::WithParamInterface<Broken> {};

TEST_P(RefusedScene, NamesThePlaceAndLeavesTheRunningSceneAlone) {
  const Broken& c = GetParam();
  files.write("scenes/Bad.json", c.scene);
  if (c.prefab) files.write("prefabs/P.json", c.prefab);
  // Counted before the load, so objects built for the good part of the file and left behind after
  // the refusal would show as a higher number.
  size_t objects = w->live_object_count();

  // load_now returns its result at once, while scene::load waits for the end of the frame and
  // reports through a callback.
  auto status = w.loader().load_now("Bad");

  ASSERT_FALSE(status) << c.scene;
  const engine::LoadError& e = status.error();
  EXPECT_EQ(e.id, c.id) << e.text();
  EXPECT_EQ(e.file, files.dir() + "/" + c.file) << e.text();
  EXPECT_EQ(e.place, c.place) << e.text();
  // Searches the whole text and not only the message, since one case expects the part that says
  // where a template was used.
  EXPECT_NE(e.text().find(c.message), std::string::npos) << e.text();
  // Nothing of the new scene ran, nothing of the old one went.
  EXPECT_TRUE(g_hooks.empty()) << g_hooks.front();
  EXPECT_EQ(w->scene_name(), "Before");
  EXPECT_EQ(w->live_object_count(), objects);
  EXPECT_NE(scene::find("/Old"), nullptr);
  // Hooks or removals that a refused load had left waiting would show only in the next frame, so
  // the list is checked again after one.
  w.step();
  EXPECT_TRUE(g_hooks.empty());
}

// A good scene up to its last object, whose failure comes late in the file.
#define GOOD_START                                                                       \
  R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Other"}]},)" \
  R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Probe"}]}]},)"

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedScene,
    testing::Values(
        Broken{"{\"objects\": [\n  {\"name\": \"A\",, }\n]}", nullptr, "bad_json", "scenes/Bad.json", "2:16",
               "bad JSON"},
        Broken{"[]", nullptr, "wrong_type", "scenes/Bad.json", "", "expected a scene"},
        Broken{"{}", nullptr, "missing_field", "scenes/Bad.json", "", "needs \"objects\""},
        Broken{R"({"objects": [], "setings": {}})", nullptr, "unknown_field", "scenes/Bad.json", "/setings",
               "unknown field"},
        Broken{R"({"objects": [], "settings": {"gravity": [0, -9]}})", nullptr, "wrong_type",
               "scenes/Bad.json", "/settings/gravity", "[x, y, z]"},
        Broken{R"({"objects": [{"tag": "x"}]})", nullptr, "missing_field", "scenes/Bad.json", "/objects/0",
               "needs a \"name\""},
        Broken{GOOD_START R"({"name": "D", "chidren": []}]})", nullptr, "unknown_field", "scenes/Bad.json",
               "/objects/2/chidren", "unknown field \"chidren\""},
        Broken{GOOD_START R"({"name": "D", "active": "yes"}]})", nullptr, "wrong_type", "scenes/Bad.json",
               "/objects/2/active", "true or false"},
        Broken{GOOD_START R"({"name": "D", "transform": {"position": [1, 2]}}]})", nullptr, "wrong_type",
               "scenes/Bad.json", "/objects/2/transform/position", "[x, y, z]"},
        Broken{GOOD_START R"({"name": "D", "components": [{"x": 1}]}]})", nullptr, "missing_field",
               "scenes/Bad.json", "/objects/2/components/0", "needs a \"type\""},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Prob"}]}]})", nullptr, "unknown_type",
               "scenes/Bad.json", "/objects/2/components/0/type", "unknown component type \"Prob\""},
        Broken{
            GOOD_START
            R"({"name": "D", "children": [{"name": "E", "components": [{"type": "Other"}, {"type": "Probe", "speeed": 3}]}]}]})",
            nullptr, "unknown_field", "scenes/Bad.json", "/objects/2/children/0/components/1/speeed",
            "did you mean \"speed\""},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "speed": "fast"}]}]})", nullptr,
               "wrong_type", "scenes/Bad.json", "/objects/2/components/0/speed", "expected a number"},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "other": "/B/Nope"}]}]})",
               nullptr, "dangling_reference", "scenes/Bad.json", "/objects/2/components/0/other",
               "\"B\" has no child \"Nope\""},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "targets": ["/A", "/Z"]}]}]})",
               nullptr, "dangling_reference", "scenes/Bad.json", "/objects/2/components/0/targets/1",
               "no object at \"/Z\""},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "peer": "/B#Probe"}]}]})",
               nullptr, "dangling_reference", "scenes/Bad.json", "/objects/2/components/0/peer",
               "\"/B\" has no Probe"},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "peer": "/A#Other"}]}]})",
               nullptr, "wrong_type", "scenes/Bad.json", "/objects/2/components/0/peer", "takes a Probe"},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "other": "./C"}]}]})", nullptr,
               "dangling_reference", "scenes/Bad.json", "/objects/2/components/0/other",
               "parts of a template"},
        Broken{GOOD_START R"({"name": "D", "components": [{"type": "Probe", "other": "A"}]}]})", nullptr,
               "dangling_reference", "scenes/Bad.json", "/objects/2/components/0/other", "is not a path"},
        Broken{GOOD_START
               R"({"name": "D", "components": [{"type": "Probe", "prefab": "prefabs/Gone.json"}]}]})",
               nullptr, "missing_template", "scenes/Bad.json", "/objects/2/components/0/prefab",
               "no template file \"prefabs/Gone.json\""},
        Broken{GOOD_START R"({"template": "prefabs/Gone.json"}]})", nullptr, "missing_template",
               "scenes/Bad.json", "/objects/2/template", "prefabs/Gone.json"},
        // Errors inside a template name the template's file, and where it was used.
        Broken{
            GOOD_START R"({"name": "D", "components": [{"type": "Probe", "prefab": "prefabs/P.json"}]}]})",
            R"({"name": "P", "children": [{"name": "Q", "components": [{"type": "Probe", "count": 1.5}]}]})",
            "bad_value", "prefabs/P.json", "/children/0/components/0/count",
            "scenes/Bad.json: /objects/2/components/0/prefab)"},
        Broken{GOOD_START R"({"template": "prefabs/P.json"}]})",
               R"({"name": "P", "components": [{"type": "Probe", "other": "/B"}]})", "dangling_reference",
               "prefabs/P.json", "/components/0/other", "refers to its own parts with \"./\""},
        Broken{GOOD_START R"({"template": "prefabs/P.json"}]})",
               R"({"name": "P", "children": [{"template": "prefabs/P.json"}]})", "bad_value",
               "prefabs/P.json", "/children/0/template", "contains itself"},
        Broken{GOOD_START R"({"template": "prefabs/P.json"}]})", "{\"name\": \"P\"\n\"tag\": 1}", "bad_json",
               "prefabs/P.json", "2:5", "bad JSON"}));

// With no file to point into, the error has no place, and its text goes straight from the file
// name to the message.
TEST_F(SceneFiles, AMissingSceneIsRefused) {
  auto status = w.loader().load_now("Nowhere");
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().id, "missing_file");
  EXPECT_EQ(status.error().text(), files.dir() + "/scenes/Nowhere.json: cannot read the file");
  EXPECT_EQ(w->scene_name(), "Before");
}

// ---- Loaded files ------------------------------------------------------------------

constexpr const char* kRoundTrip = R"({
  "settings": {"gravity": [0, -25, 0]},
  "objects": [
    {"name": "Canvas", "tag": "UI", "children": [
      {"name": "StartUI", "active": false, "children": [
        {"name": "StartButton", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Probe", "count": 5, "label": "Start", "entries": [{"name": "Jump", "weight": 3}]}]}]}]},
    {"name": "Player", "tag": "Player", "transform": {"position": [0, 1, 0]},
     "components": [
       {"type": "Other", "enabled": false, "x": 4},
       {"type": "Probe", "speed": 30, "other": "/Canvas/StartUI/StartButton", "peer": "/Canvas/StartUI/StartButton#Probe",
        "prefab": "prefabs/Star.json", "targets": ["/Canvas", "/Player"]}]},
    {"name": "Star Copy", "template": "prefabs/Star.json", "transform": {"position": [0, 0, 10]}}
  ]})";

// "./Glow" is relative to the template's root, so each instance must resolve it to its own child.
// A path from the scene's root, like "/B", is refused in a template.
constexpr const char* kStar = R"({
  "name": "Star", "tag": "Star",
  "components": [{"type": "Probe", "label": "star", "other": "./Glow", "peer": "./Glow#Probe"}],
  "children": [{"name": "Glow", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Probe", "label": "glow"}]}]
})";

TEST_F(SceneFiles, ARoundTripThroughADumpKeepsFieldsAndReferences) {
  files.write("scenes/Trip.json", kRoundTrip);
  files.write("prefabs/Star.json", kStar);
  ASSERT_TRUE(w.load("Trip"));
  EXPECT_EQ(w->scene_name(), "Trip");
  EXPECT_EQ(physics::gravity(), (Vec3{0, -25, 0}));
  // A search that takes in inactive objects proves that the old object is gone and not merely
  // switched off.
  EXPECT_EQ(scene::find_including_inactive("/Old"), nullptr);

  json d = json::parse(engine::dump_json(w.world(), {"*"}));
  EXPECT_EQ(d["scene"], "Trip");
  std::vector<std::string> paths;
  for (auto& o : d["objects"]) paths.push_back(o["path"]);
  // A parent comes before its children, and roots keep the order of the file. The indices into
  // d["objects"] below rely on this.
  EXPECT_EQ(paths, (std::vector<std::string>{"/Canvas", "/Canvas/StartUI", "/Canvas/StartUI/StartButton",
                                             "/Player", "/Star Copy", "/Star Copy/Glow"}));

  json button = d["objects"][2];
  EXPECT_EQ(button["active"], false);  // its parent is inactive
  EXPECT_EQ(button["position"], json::parse("[1.0, 2.0, 3.0]"));
  // Compared with a tolerance because the angle passes through a quaternion and back.
  EXPECT_NEAR(button["rotation"][1].get<float>(), 90, 1e-3);
  EXPECT_EQ(button["scale"], json::parse("[2.0, 2.0, 2.0]"));
  EXPECT_EQ(button["components"]["Probe"]["count"], 5);
  EXPECT_EQ(button["components"]["Probe"]["entries"], json::parse(R"([{"name": "Jump", "weight": 3}])"));
  EXPECT_EQ(button["components"]["Probe"]["prefab"], nullptr);

  json player = d["objects"][3]["components"];
  // The enabled flag appears among the component's fields although Other::reflect does not name
  // it.
  EXPECT_EQ(player["Other"], json::parse(R"({"x": 4, "enabled": false})"));
  EXPECT_EQ(player["Probe"]["speed"], 30.0);
  EXPECT_EQ(player["Probe"]["label"], "probe");  // the construction default
  // The target sits under the inactive StartUI; a path in a scene file must resolve to inactive
  // objects as well.
  EXPECT_EQ(player["Probe"]["other"], "/Canvas/StartUI/StartButton");
  EXPECT_EQ(player["Probe"]["peer"], "/Canvas/StartUI/StartButton#Probe");
  EXPECT_EQ(player["Probe"]["prefab"], "prefabs/Star.json");
  EXPECT_EQ(player["Probe"]["targets"], json::parse(R"(["/Canvas", "/Player"])"));

  // The template instance: placed where the scene says, its inner references on its own parts.
  json star = d["objects"][4];
  // The scene's entry overrides the name and the position, while the tag, which it leaves out,
  // comes from the template.
  EXPECT_EQ(star["name"], "Star Copy");
  EXPECT_EQ(star["tag"], "Star");
  EXPECT_EQ(star["position"], json::parse("[0.0, 0.0, 10.0]"));
  EXPECT_EQ(star["components"]["Probe"]["other"], "/Star Copy/Glow");
  EXPECT_EQ(star["components"]["Probe"]["peer"], "/Star Copy/Glow#Probe");
  // Positions in a dump are in world space: Glow's local (0, 1, 0) under a root at (0, 0, 10)
  // gives (0, 1, 10).
  EXPECT_EQ(d["objects"][5]["position"], json::parse("[0.0, 1.0, 10.0]"));
}

TEST_F(SceneFiles, EveryAwakeRunsBeforeAnyEnableOrStart) {
  files.write("scenes/Trip.json", kRoundTrip);
  files.write("prefabs/Star.json", kStar);
  ASSERT_TRUE(w.load("Trip"));
  w.step();
  // The old scene went first; the template's own tree never got a hook.
  ASSERT_FALSE(g_hooks.empty());
  EXPECT_EQ(g_hooks.front(), "destroy Old");
  // The list's size stands for "not found yet" in first_other. The loop starts at 1 because entry
  // 0 is the old object's destroy.
  std::size_t last_awake = 0, first_other = g_hooks.size();
  int awakes = 0;
  for (std::size_t i = 1; i < g_hooks.size(); ++i) {
    if (g_hooks[i].starts_with("awake")) {
      last_awake = i;
      ++awakes;
    } else if (first_other == g_hooks.size()) {
      first_other = i;
    }
  }
  // An inactive object still gets its awake. Hooks run on the template's own two Probes would
  // bring the number to 6.
  EXPECT_EQ(awakes, 4);  // StartButton, Player, Star Copy, Glow
  // This would also hold if no other hook had run, as first_other would still be the list's size;
  // the later search for "start Glow" rules that out.
  EXPECT_LT(last_awake, first_other);
  // StartButton is inactive: no enable, no start.
  for (const auto& h : g_hooks) EXPECT_NE(h, "start StartButton");
  EXPECT_NE(std::find(g_hooks.begin(), g_hooks.end(), "start Glow"), g_hooks.end());
}

TEST_F(SceneFiles, TemplatesAreLoadedOnceAndKeptOutOfTheScene) {
  files.write("prefabs/Star.json", kStar);
  files.write("scenes/Stars.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "prefab": "prefabs/Star.json"}]},
    {"name": "B", "components": [{"type": "Probe", "prefab": "prefabs/Star.json"}]},
    {"template": "prefabs/Star.json"}, {"template": "prefabs/Star.json", "name": "Second"}]})");
  ASSERT_TRUE(w.load("Stars"));
  // Emptied between the two loads so that the count of awakes covers the second one alone. The
  // file count covers both, so 1 means that the template is kept across scene loads.
  g_hooks.clear();
  ASSERT_TRUE(w.load("Stars"));
  EXPECT_EQ(w.loader().templates().files_read(), 1);
  EXPECT_EQ(std::count(g_hooks.begin(), g_hooks.end(), "awake Glow"), 2);  // two instances, no template

  TemplateRef ref{"prefabs/Star.json"};
  GameObject* root = ref.root();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(engine::World::is_template(*root));
  // The third object has no name of its own and takes "Star" from the template, so the lookup
  // could confuse the instance with the template's root; the next check compares the pointers.
  EXPECT_EQ(scene::find("/Star"), scene::find("Star"));  // the instance, not the template
  EXPECT_NE(scene::find("Star"), root);
  EXPECT_EQ(scene::find("Glow")->transform().parent()->game_object().name(), "Star");

  // A copy made at run time points at its own parts.
  GameObject* copy = scene::instantiate(ref, {5, 0, 0}, Quat::identity());
  auto* probe = copy->get_component<Probe>();
  EXPECT_EQ(copy->name(), "Star(Clone)");
  ASSERT_TRUE(probe->other);
  // The references of the copy must lead to its own Glow, not to the template's, and peer must be
  // the Probe on that same child.
  EXPECT_EQ(probe->other->path(), "/Star(Clone)/Glow");
  EXPECT_EQ(probe->peer.get(), probe->other->get_component<Probe>());
}

// A field that refers to a template may close a circle, since it only names the other one. A
// template that nests itself under "template" is refused, as the table above shows, because its
// tree would have no end.
TEST_F(SceneFiles, TemplatesMayReferToEachOtherInACircle) {
  files.write("prefabs/Ping.json",
              R"({"name": "Ping", "components": [{"type": "Probe", "prefab": "prefabs/Pong.json"}]})");
  files.write("prefabs/Pong.json",
              R"({"name": "Pong", "components": [{"type": "Probe", "prefab": "prefabs/Ping.json"}]})");
  files.write("scenes/Circle.json", R"({"objects": [{"template": "prefabs/Ping.json"}]})");
  ASSERT_TRUE(w.load("Circle"));
  GameObject* pong = TemplateRef{"prefabs/Pong.json"}.root();
  ASSERT_NE(pong, nullptr);
  EXPECT_EQ(pong->get_component<Probe>()->prefab.root()->name(), "Ping");
}

TEST_F(SceneFiles, PathsTakeTheFirstOfSiblingsThatShareAName) {
  // Long sibling lists are looked up through an index: it must keep the first.
  for (int count : {3, 20}) {
    std::string children, roots;
    for (int i = 0; i < count; ++i) {
      children += R"({"name": "Cube", "components": [{"type": "Other", "x": )" + std::to_string(i) + "}]},";
      roots += R"({"name": "Root )" + std::to_string(i) + R"("},)";
    }
    files.write("scenes/Many.json",
                R"({"objects": [)" + roots + R"({"name": "Holder", "children": [)" + children +
                    R"({"name": "Last"}]}, {"name": "Root 1", "components": [{"type": "Probe",
        "peer": null, "targets": ["/Holder/Cube", "/Holder/Last", "/Root 1"]}]}]})");
    ASSERT_TRUE(w.load("Many"));
    auto* probe = scene::find_first<Probe>();
    ASSERT_EQ(probe->targets.size(), 3u);
    // The cubes are numbered in file order, so x is 0 only on the first of them.
    EXPECT_EQ(probe->targets[0]->get_component<Other>()->x, 0) << count;
    EXPECT_EQ(probe->targets[1]->name(), "Last");
    // The later "Root 1" holds the scene's only Probe, so finding none on the target proves that
    // the earlier one was taken.
    EXPECT_EQ(probe->targets[2]->get_component<Probe>(), nullptr) << count;  // the first "Root 1"
  }
}

TEST_F(SceneFiles, KeptObjectsSurviveALoadAndEveryOtherGoes) {
  files.write("scenes/Next.json", R"({"objects": [{"name": "New"}]})");
  GameObject* kept = w.object("Service");
  scene::dont_destroy_on_load(kept);
  // The request is carried out at the end of the frame, so the old scene is still current until
  // step() has run.
  scene::load("Next");
  EXPECT_EQ(w->scene_name(), "Before");  // not before the end of the frame
  w.step();
  EXPECT_EQ(w->scene_name(), "Next");
  EXPECT_EQ(scene::find("Old"), nullptr);
  // Compares pointers, so an object made anew under the same name would not pass.
  EXPECT_EQ(scene::find("Service"), kept);
  EXPECT_NE(scene::find("New"), nullptr);
}

TEST_F(SceneFiles, ARefusedLoadDuringFramesIsReportedOnceAndChangesNothing) {
  std::vector<std::string> reports;
  w.loader().set_error_report([&](const engine::LoadError& e) { reports.push_back(e.text()); });
  files.write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  scene::load("Bad");
  // Three frames, so that a failed request tried again in each of them would give more than one
  // report.
  w.step(3);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            files.dir() + "/scenes/Bad.json: /objects/0/components/0/type: unknown component type \"Nope\"");
  EXPECT_EQ(w->scene_name(), "Before");
  EXPECT_NE(scene::find("Old"), nullptr);
}

// ---- Dumps --------------------------------------------------------------------------

TEST_F(SceneFiles, DumpSelectorsPickObjectsInHierarchyOrder) {
  files.write("scenes/Pick.json", R"({"objects": [
    {"name": "Wall", "tag": "deathWall", "children": [{"name": "Wall Cube", "tag": "BarrierCube"}]},
    {"name": "Star", "tag": "Star"}, {"name": "Wall", "active": false}]})");
  ASSERT_TRUE(w.load("Pick"));
  struct Case {
    std::vector<std::string> selectors;
    std::vector<std::string> paths;
  };
  // A plain name must match in full, at any depth and also on inactive objects: "Wall" takes both
  // walls but not "Wall Cube", which needs "Wall*". A leading slash gives a full path and "tag:"
  // selects by tag. Several selectors add up, and an empty list picks nothing.
  for (const Case& c : std::vector<Case>{{{"Wall"}, {"/Wall", "/Wall"}},
                                         {{"Wall*"}, {"/Wall", "/Wall/Wall Cube", "/Wall"}},
                                         {{"*"}, {"/Wall", "/Wall/Wall Cube", "/Star", "/Wall"}},
                                         {{"/Wall/Wall Cube"}, {"/Wall/Wall Cube"}},
                                         {{"tag:BarrierCube", "Star"}, {"/Wall/Wall Cube", "/Star"}},
                                         {{"Nothing", "tag:Nothing"}, {}},
                                         {{}, {}}}) {
    json d = engine::dump(w.world(), c.selectors);
    std::vector<std::string> paths;
    for (auto& o : d["objects"]) paths.push_back(o["path"]);
    EXPECT_EQ(paths, c.paths) << testing::PrintToString(c.selectors);
  }
}

TEST_F(SceneFiles, ADumpShowsTheFrameStaticsSettingsAndTheLogSinceTheLastDump) {
  // Static because their addresses go to a registry reached through a global function, which may
  // hold them after this test has returned.
  static int counter = 0;
  static Vec3 place{1, 2, 3};
  engine::types().add_static("Probe.counter", &counter);
  engine::types().add_static("Probe.place", &place);
  engine::set_dump_settings_source([] {
    return nlohmann::ordered_json{{"HighScore", 12}, {"characterName", "Grumlet Cono"}};
  });
  // Set after the registration, so the 7 in the dump shows that the value is read through the
  // pointer when the dump is made.
  counter = 7;
  w.step(2);
  log_line("first");
  json d = json::parse(engine::dump_json(w.world(), {}));
  log_line("second");
  // The first dump takes "first" out of what is still to be shown, so this one must hold "second"
  // alone.
  json e = json::parse(engine::dump_json(w.world(), {}));
  // The source is shared by the whole program; resetting it keeps these settings out of the dumps
  // of later tests.
  engine::set_dump_settings_source(nullptr);

  EXPECT_EQ(d["frame"], w->clock().frame_count);
  EXPECT_DOUBLE_EQ(d["time"].get<double>(), w->clock().time);
  EXPECT_EQ(d["timeScale"], 1.0);
  EXPECT_EQ(d["scene"], "Before");
  EXPECT_EQ(d["statics"]["Probe.counter"], 7);
  EXPECT_EQ(d["statics"]["Probe.place"], json::parse("[1.0, 2.0, 3.0]"));
  EXPECT_EQ(d["settings"], json::parse(R"({"HighScore": 12, "characterName": "Grumlet Cono"})"));
  EXPECT_EQ(d["log"], json::parse(R"(["first"])"));
  EXPECT_EQ(e["log"], json::parse(R"(["second"])"));
  EXPECT_EQ(e["objects"], json::array());
  // The keys in the documented order.
  std::vector<std::string> keys;
  // Kept as auto, because converting to the json alias would sort the keys alphabetically and lose
  // the order under test.
  auto ordered = engine::dump(w.world(), {});
  for (auto& [k, v] : ordered.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "timeScale", "scene", "statics", "settings",
                                            "log", "objects"}));
}

}  // namespace
