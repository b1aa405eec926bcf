// Filling fields from JSON: every field kind, defaults, and the errors with
// their places.

#include "engine/assets/field_reader.h"

#include <gtest/gtest.h>

#include "engine/assets/field_writer.h"
#include "engine/assets/json_file.h"

namespace {

using engine::JsonFieldReader;
using engine::LoadError;
using nlohmann::json;

// Feeds small JSON texts through a field reader and compares the filled fields, or the first
// error, with what is expected. read() is the path that the reader tests share: it parses the
// text, lets Sample::reflect pull its fields out of a JsonFieldReader, and takes the outcome from
// finish(). References go to FakeRefs, which answers from a few fixed paths. The writer test
// passes the same reflect to a JsonFieldWriter, so one field list serves both directions. The last
// tests check how broken or missing JSON files are reported.
enum class Align { Left, Center, Right };

struct Entry {
  std::string name;
  float volume = 1;
  void reflect(Reflector& r) {
    r.value("name", name);
    r.value("volume", volume);
  }
};

// Several defaults differ from zero or empty (7, 0.5, "x", Center, {9}), so a test can tell a
// field that was left alone from one that was reset.
struct Sample {
  int count = 7;
  float speed = 0.5f;
  bool on = false;
  std::string label = "x";
  Vec2 size{};
  Vec3 offset{};
  Quat turn{};
  Color tint{};
  Align align = Align::Center;
  std::vector<int> steps{9};
  std::vector<Entry> entries;
  Entry main;
  TemplateRef prefab;
  AudioClipRef clip;
  ObjectRef target;

  // The order of these calls matters to two tests: the writer test compares the output as one
  // string in this order, and the test of the first error needs count to come before speed and
  // label.
  void reflect(Reflector& r) {
    r.value("count", count);
    r.value("speed", speed);
    r.value("on", on);
    r.value("label", label);
    r.value("size", size);
    r.value("offset", offset);
    r.value("turn", turn);
    r.value("tint", tint);
    // The names stand in the order of the enumerators, because a number in the JSON is taken as an
    // index: 0 gives Left, and 3 is refused as out of range.
    r.value("align", align, {"Left", "Center", "Right"});
    r.value("steps", steps);
    r.value("entries", entries);
    r.value("main", main);
    r.value("prefab", prefab);
    r.value("clip", clip);
    r.value("target", target);
  }
};

// Knows one object path, one template and one sound; a second template is
// broken inside its own file.
struct FakeRefs : engine::RefResolver {
  std::vector<std::string> asked;
  std::optional<LoadError> object(const std::string& path, ObjectRef&) override {
    asked.push_back(path);
    // Success leaves the ObjectRef untouched, so tests with "/Known" can check only that no error
    // came back.
    if (path == "/Known") return std::nullopt;
    return LoadError{"dangling_reference", "", "", "no object at " + path, ""};
  }
  std::optional<LoadError> component(const std::string&, ComponentRefBase&) override { return std::nullopt; }
  // Two kinds of failure leave here. The broken template's error carries its own file and place,
  // which must survive; the missing template's error has both empty, and the reader is expected to
  // fill in Game.json and the field's place.
  std::optional<LoadError> template_ref(const std::string& path, TemplateRef& out) override {
    if (path == "prefabs/Ok.json") {
      out.path = path;
      return std::nullopt;
    }
    if (path == "prefabs/Broken.json")
      return LoadError{"wrong_type", "/a/prefabs/Broken.json", "/components/0/x", "expected a number", ""};
    return LoadError{"missing_template", "", "", "no template file " + path, ""};
  }
  // Only the path comes in, with nothing to fill, so the clip's path that a test later finds in
  // the sample has to be set by the reader itself.
  std::optional<LoadError> asset(const std::string& path, const char*) override {
    if (path == "sounds/jump.json") return std::nullopt;
    return LoadError{"missing_asset", "", "", "no sound file " + path, ""};
  }
};

struct Outcome {
  Sample sample;
  std::optional<LoadError> error;
};

// The text must be valid JSON, since json::parse throws otherwise. The file, the place and the
// type name are fixed here, and the expected errors below are built from them.
Outcome read(const std::string& text) {
  json j = json::parse(text);
  FakeRefs refs;
  Outcome out;
  JsonFieldReader reader(j, "Game.json", "/objects/3/components/1", "Sample", refs);
  out.sample.reflect(reader);
  // reflect returns nothing, so an error shows only here. A key that no field asked for, such as
  // "PlayerSped", can also be told only once reflect has named all the fields.
  auto status = reader.finish();
  if (!status) out.error = status.error();
  return out;
}

TEST(FieldReader, FillsEveryKindOfField) {
  // "type" and "enabled" are not in Sample::reflect, yet they must not be reported as unknown
  // fields.
  auto r =
      read(R"({"type": "Sample", "enabled": true, "count": 3, "speed": 12, "on": true, "label": "LOADING.",
    "size": [1, 2], "offset": [0, -0.5, 12], "turn": [0, 90, 0], "tint": "#ff800080", "align": "Right",
    "steps": [1, 2, 3], "entries": [{"name": "Jump"}, {"name": "Coin", "volume": 0.25}],
    "main": {"volume": 0.5}, "prefab": "prefabs/Ok.json", "clip": "sounds/jump.json", "target": "/Known"})");
  ASSERT_FALSE(r.error) << r.error->text();
  const Sample& s = r.sample;
  EXPECT_EQ(s.count, 3);
  EXPECT_FLOAT_EQ(s.speed, 12);
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.label, "LOADING.");
  EXPECT_EQ(s.size, (Vec2{1, 2}));
  EXPECT_EQ(s.offset, (Vec3{0, -0.5f, 12}));
  // A turn of 90 degrees about y should carry forward onto +x. Checking the turned vector avoids
  // comparing quaternion parts, where q and -q mean the same rotation.
  Vec3 forward = s.turn * Vec3::forward();
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
  // The digits of "#ff800080" are read in pairs as red, green, blue and alpha: ff is 255 / 255 =
  // 1, and 80 is 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(s.tint.r, 1);
  EXPECT_NEAR(s.tint.g, 128 / 255.0, 1e-6);
  EXPECT_NEAR(s.tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(s.align, Align::Right);
  EXPECT_EQ(s.steps, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].name, "Jump");
  EXPECT_FLOAT_EQ(s.entries[0].volume, 1);  // absent in the element: its default
  EXPECT_FLOAT_EQ(s.entries[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(s.main.volume, 0.5f);
  EXPECT_EQ(s.prefab.path, "prefabs/Ok.json");
  EXPECT_EQ(s.clip.path, "sounds/jump.json");
}

TEST(FieldReader, AbsentFieldsKeepTheirDefaults) {
  auto r = read(R"({"type": "Sample"})");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.sample.count, 7);
  EXPECT_EQ(r.sample.label, "x");
  EXPECT_EQ(r.sample.align, Align::Center);
  EXPECT_EQ(r.sample.steps, (std::vector<int>{9}));
}

// A number without a fraction counts as an integer even when written 4.0, a colour of three
// numbers gets alpha 1, and an empty array replaces the default {9} instead of keeping it.
TEST(FieldReader, NumbersAndNullsThatAreAccepted) {
  auto r = read(
      R"({"count": 4.0, "align": 0, "tint": [0.5, 0.5, 0.5], "prefab": null, "clip": null, "steps": []})");
  ASSERT_FALSE(r.error) << r.error->text();
  EXPECT_EQ(r.sample.count, 4);
  EXPECT_EQ(r.sample.align, Align::Left);
  EXPECT_FLOAT_EQ(r.sample.tint.a, 1);
  EXPECT_TRUE(r.sample.prefab.empty());
  EXPECT_TRUE(r.sample.steps.empty());
}

struct BadCase {
  const char* fields;
  const char* id;
  const char* place;    // after "/objects/3/components/1"
  const char* message;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase; a failing case then prints its JSON.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.fields; }

class FieldReaderErrors : public testing::TestWithParam<BadCase> {};

TEST_P(FieldReaderErrors, NamesTheIdAndThePlace) {
  const BadCase& c = GetParam();
  auto r = read(c.fields);
  ASSERT_TRUE(r.error) << c.fields;
  EXPECT_EQ(r.error->id, c.id);
  EXPECT_EQ(r.error->file, "Game.json");
  EXPECT_EQ(r.error->place, std::string("/objects/3/components/1") + c.place);
  EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->message;
}

// A fault in a list is placed at the element ("/steps/1"), but one in a vector at the whole field
// ("/offset"). The count 3000000000 is refused because the largest 32-bit signed value is
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldReaderErrors,
    testing::Values(
        BadCase{R"({"speed": "30"})", "wrong_type", "/speed", "expected a number"},
        BadCase{R"({"count": 1.5})", "bad_value", "/count", "expected an integer"},
        BadCase{R"({"count": 3000000000})", "bad_value", "/count", "32 bits"},
        BadCase{R"({"on": 1})", "wrong_type", "/on", "true or false"},
        BadCase{R"({"label": 5})", "wrong_type", "/label", "expected a text"},
        BadCase{R"({"offset": [1, 2]})", "wrong_type", "/offset", "[x, y, z]"},
        BadCase{R"({"offset": [1, "2", 3]})", "wrong_type", "/offset", "[x, y, z]"},
        BadCase{R"({"turn": {"y": 90}})", "wrong_type", "/turn", "Euler degrees"},
        BadCase{R"({"tint": "#ggg000"})", "bad_value", "/tint", "bad colour"},
        BadCase{R"({"tint": [1, 1]})", "wrong_type", "/tint", "colour"},
        BadCase{R"({"align": "Middle"})", "bad_value", "/align", "one of Left, Center, Right"},
        BadCase{R"({"align": 3})", "bad_value", "/align", "out of range"},
        BadCase{R"({"steps": 3})", "wrong_type", "/steps", "expected an array"},
        BadCase{R"({"steps": [1, "two"]})", "wrong_type", "/steps/1", "expected an integer"},
        BadCase{R"({"entries": [{"name": "A"}, {"nmae": "B"}]})", "unknown_field", "/entries/1/nmae",
                "did you mean \"name\""},
        BadCase{R"({"main": [1]})", "wrong_type", "/main", "expected an object"},
        BadCase{R"({"PlayerSped": 3})", "unknown_field", "/PlayerSped",
                "unknown field \"PlayerSped\" of Sample"},
        BadCase{R"({"target": "/Nowhere"})", "dangling_reference", "/target", "no object at /Nowhere"},
        BadCase{R"({"target": 4})", "wrong_type", "/target", "expected an object path or null"},
        BadCase{R"({"prefab": "prefabs/Gone.json"})", "missing_template", "/prefab", "prefabs/Gone.json"},
        BadCase{R"({"clip": "sounds/none.json"})", "missing_asset", "/clip", "sounds/none.json"}));

TEST(FieldReader, AnErrorInsideATemplateKeepsItsOwnFileAndSaysWhereItWasUsed) {
  auto r = read(R"({"prefab": "prefabs/Broken.json"})");
  ASSERT_TRUE(r.error);
  // The error keeps the file and place that FakeRefs gave it, and the place of the field that
  // named the template is added at the end.
  EXPECT_EQ(r.error->text(),
            "/a/prefabs/Broken.json: /components/0/x: expected a number"
            " (used at Game.json: /objects/3/components/1/prefab)");
}

// speed and label hold valid values here, but reflect asks for them after the faulty count, so
// both must still have their defaults.
TEST(FieldReader, StopsWritingAtTheFirstError) {
  auto r = read(R"({"count": "many", "speed": 2, "label": "changed"})");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->place, "/objects/3/components/1/count");
  EXPECT_FLOAT_EQ(r.sample.speed, 0.5f);
  EXPECT_EQ(r.sample.label, "x");
}

TEST(FieldWriter, WritesTheNotationThatTheReaderTakes) {
  Sample s;
  s.count = 2;
  // Widened to a double, 0.1f is about 0.100000001, yet the text must show 0.1. The negative zero
  // in offset must likewise come out as 0.0.
  s.speed = 0.1f;
  s.offset = {0, -0.0f, 3};
  s.align = Align::Right;
  s.entries = {{"Jump", 0.5f}};
  s.prefab.path = "prefabs/Ok.json";
  // ordered_json keeps keys in the order of insertion, which makes the comparison with a single
  // string possible.
  nlohmann::ordered_json out;
  engine::JsonFieldWriter writer(out);
  s.reflect(writer);
  EXPECT_EQ(out.dump(),
            R"({"count":2,"speed":0.1,"on":false,"label":"x","size":[0.0,0.0],"offset":[0.0,0.0,3.0],)"
            R"("turn":[0.0,0.0,0.0],"tint":[1.0,1.0,1.0,1.0],"align":"Right","steps":[9],)"
            R"("entries":[{"name":"Jump","volume":0.5}],"main":{"name":"","volume":1.0},)"
            R"("prefab":"prefabs/Ok.json","clip":null,"target":null})");

  // And back: what a dump shows of a component can be put in a scene file.
  auto back = read(json::parse(out.dump()).dump());
  ASSERT_FALSE(back.error) << back.error->text();
  EXPECT_EQ(back.sample.align, Align::Right);
  EXPECT_FLOAT_EQ(back.sample.speed, 0.1f);
  EXPECT_EQ(back.sample.entries[0].name, "Jump");
}

struct JsonCase {
  const char* text;
  const char* place;
};

// The place is the line and column, counted from 1, where parsing stopped. In the second text the
// first comma after the 2 is column 12, so the stray one is 13; an empty text gives 1:1.
TEST(JsonFile, BadJsonGivesLineAndColumn) {
  for (JsonCase c : {JsonCase{"{\n  \"a\": 1,\n  }\n", "3:3"}, JsonCase{"{\"a\": [1, 2,, 3]}", "1:13"},
                     JsonCase{"", "1:1"}, JsonCase{"{\"a\": 1}\n\nx", "3:1"}}) {
    auto r = engine::parse_json_text(c.text, "S.json");
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().id, "bad_json");
    EXPECT_EQ(r.error().place, c.place) << c.text << "\n" << r.error().text();
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the file, line and column.
    EXPECT_EQ(r.error().text().rfind(std::string("S.json:") + c.place + ": bad JSON: ", 0), 0u)
        << r.error().text();
  }
}

TEST(JsonFile, AMissingFileIsRefused) {
  auto r = engine::read_json_file("/nonexistent/scenes/Nothing.json");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().id, "missing_file");
  EXPECT_EQ(r.error().text(), "/nonexistent/scenes/Nothing.json: cannot read the file");
}

}  // namespace
