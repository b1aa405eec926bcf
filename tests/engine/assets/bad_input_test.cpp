// Bad files never abort, hang or run: every reader refuses them with the file
// and the place, whatever is in them or whatever they are.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/app/engine_types.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/file_text.h"
#include "engine/assets/json_file.h"
#include "engine/assets/value_codec.h"
#include "engine/core/type_registry.h"
#include "support/scene_test_world.h"
#include "support/temp_folder.h"

namespace {

using Failure = engine::FileText::Failure;

TEST(FileText, RefusesWhatIsNotASmallRegularFileAtOnce) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: opening it must not wait
  // Reading this to its end would never finish. The link is followed, so the message describes the
  // device behind it.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero").c_str()), 0);
  dir.write("big", std::string(2048, ' '));
  dir.write("small", "{}");
  struct Case {
    std::string path;
    Failure failure;
    const char* message;
  } cases[] = {
      {dir.file("fifo"), Failure::NotAFile, "a FIFO, not a file"},
      {dir.file("zero"), Failure::NotAFile, "a character device, not a file"},
      {dir.path(), Failure::NotAFile, "a folder, not a file"},
      {dir.file("big"), Failure::TooLarge, "larger than the limit of 1 KiB"},
      {dir.file("none"), Failure::Missing, "No such file or directory"},
  };
  // The limit is 1024 bytes: the 2048 spaces in "big" exceed it, while the two bytes of "small"
  // pass below.
  for (const Case& c : cases) {
    engine::FileText f = engine::read_file_text(c.path, 1024);
    EXPECT_EQ(f.failure, c.failure) << c.path;
    EXPECT_EQ(f.message, c.message) << c.path;
  }
  engine::FileText ok = engine::read_file_text(dir.file("small"), 1024);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.text, "{}");
}

TEST(JsonText, BadDocumentsAreRefusedWithLineAndColumn) {
  // The column is that of the first character that cannot be accepted. With plain brackets it is
  // 129, the first one past 128 levels. In the fourth case 17 characters with one open brace
  // precede the run of braces, so level 129 is reached at column 17 + 128 = 145. The "]" inside
  // the string must not count as closing a level, or the column would be 146. Input that stops
  // early is reported one past its last character.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      // Beyond a double: the parser's own overflow used to escape as an exception.
      {"{\n  \"a\": [1,\n 1e400]}", "t.json:3:2: bad JSON: number overflow parsing '1e400'"},
      {"-1e400", "t.json:1:1: bad JSON: number overflow parsing '-1e400'"},
      {std::string(100000, '[') + std::string(100000, ']'),
       "t.json:1:129: bad JSON: nested deeper than 128 levels"},
      {"{\"a\": \"x]\", \"b\": " + std::string(200, '{'),
       "t.json:1:145: bad JSON: nested deeper than 128 levels"},
      {"{\"a\": 1",
       "t.json:1:8: bad JSON: syntax error while parsing object - unexpected end of input; expected '}'"},
  };
  for (const Case& c : cases) {
    auto r = engine::parse_json_text(c.text, "t.json");
    // Only the start of the text is shown on failure, because one case is 200000 characters long.
    ASSERT_FALSE(r) << c.text.substr(0, 40);
    EXPECT_EQ(r.error().id, "bad_json");
    EXPECT_EQ(r.error().text(), c.error);
  }
  // Exactly 128 levels is still allowed.
  EXPECT_TRUE(engine::parse_json_text(std::string(128, '[') + std::string(128, ']'), "t.json"));
}

TEST(JsonText, MessagesShowControlCharactersEscapedAndWhole) {
  // The lengths 4 and 23 are given because a C string would end at its first NUL and lose the
  // rest. They count the characters by hand and must change with the texts.
  engine::LoadError e{"unknown_field", "a\nb.json", std::string("/x\0y", 4),
                      std::string("unknown field \"k\0\x1b[31m\"", 23), ""};
  // Printed raw, the newline would split the message and the escape sequence would recolour a
  // terminal. The error's id is not part of the text.
  EXPECT_EQ(e.text(), "a\\nb.json: /x\\u0000y: unknown field \"k\\u0000\\u001b[31m\"");
}

// decode returns the error, if there is one, so a false result means the value was accepted, the
// reverse of a LoadStatus.
TEST(ValueCodec, NumbersBeyondTheFieldsTypeAreRefused) {
  using nlohmann::json;
  // Each target starts at 7, so the checks further down can show that a refused value leaves it
  // untouched.
  float f = 7;
  int i = 7;
  Vec3 v{7, 7, 7};
  EXPECT_EQ(engine::decode(json(1e39), f)->message, "the number 1e+39 is beyond the range of a float");
  // The bad number is the middle one: the vector must stay whole, not take the first part and then
  // stop.
  EXPECT_EQ(engine::decode(json::array({0, 1e300, 0}), v)->message,
            "the number 1e+300 is beyond the range of a float");
  // 4294967296 is 2^32, which a plain cast to 32 bits would turn into 0.
  EXPECT_EQ(engine::decode(json(4294967296LL), i)->id, std::string("bad_value"));
  // 2^64 - 1 taken as a signed number would be -1 and seem to fit, so unsigned values need a check
  // of their own.
  EXPECT_EQ(engine::decode(json(18446744073709551615ULL), i)->id, std::string("bad_value"));
  // One below the smallest int, written as a double. Converting such a double to int is undefined
  // behaviour in C++, so the range has to be checked first.
  EXPECT_EQ(engine::decode(json(-2147483649.0), i)->id, std::string("bad_value"));
  EXPECT_EQ(f, 7);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(v.y, 7);
  EXPECT_FALSE(engine::decode(json(3.0e38), f));
  // A number written with a decimal point is fine for an int when its value is whole and in range.
  EXPECT_FALSE(engine::decode(json(250000.0), i));
  EXPECT_EQ(i, 250000);
}

TEST(AssetPaths, OnlyPathsInsideTheAssetsFolderPass) {
  // The rule looks at whole path parts, not at text: "a..b/c..json" contains two dots in a row but
  // no part that is exactly "..", and a single "." is harmless.
  for (const char* good : {"prefabs/Star.json", "models/./star.json", "a..b/c..json", "x"})
    EXPECT_TRUE(engine::check_asset_path(good, "model")) << good;
  // "models/.." would not leave the assets folder, yet it is refused too: a ".." part is turned
  // down wherever it stands.
  for (const char* bad : {"", "/etc/passwd", "..", "../x.json", "prefabs/../../x.json", "models/.."}) {
    engine::LoadStatus s = engine::check_asset_path(bad, "model");
    ASSERT_FALSE(s) << bad;
    // rfind with position 0 tests only the start of the message, so this checks the opening words
    // and leaves the reason open.
    EXPECT_EQ(s.error().message.rfind("\"" + std::string(bad) + "\" is not a model path: ", 0), 0u)
        << s.error().message;
  }
  // The length 7 carries the NUL through. System calls that take C strings would stop there and
  // open "a", a different path from the one checked.
  engine::LoadStatus nul = engine::check_asset_path(std::string_view("a\0/../b", 7), "animation");
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().text(), "\"a\\u0000/../b\" is not an animation path: a path with a NUL character");
}

// Scenes whose fields name files: every kind is checked while the scene loads.
class ContentPaths : public ::testing::Test {
 protected:
  // Component types must be registered before a scene that uses them loads. This runs before each
  // test of the fixture, so registering them repeatedly has to work.
  void SetUp() override { engine::register_engine_types(engine::types()); }
  // Loads a scene of one object with `component`; returns the refusal's text.
  std::string refusal(const std::string& component) {
    // The component is pasted in as raw JSON and is the only one of the only object, so its errors
    // are placed under /objects/0/components/0.
    files.write("scenes/S.json", R"({"objects": [{"name": "O", "components": [)" + component + "]}]}");
    SceneTestWorld w;
    auto s = w.loader().load_now("S");
    if (!s) {
      EXPECT_EQ(w->find("O", true), nullptr) << "nothing of a refused scene exists";
    }
    // An empty string means that the scene loaded.
    return s ? std::string() : s.error().text();
  }
  TempAssets files;
};

TEST_F(ContentPaths, PathsThatClimbOutOfTheAssetsFolderAreRefused) {
  // The target is a real, readable JSON file, so a refusal comes from the path rule and not from a
  // missing file.
  TempFolder outside;
  outside.write("x.json", R"({"name": "Evil"})");
  // Enough ".." parts to climb from the temporary folder to the root, where extra ones have no
  // effect, followed by the file's absolute path.
  std::string climb = "../../../../../../../.." + outside.file("x.json");
  std::string scene = files.dir() + "/scenes/S.json";
  EXPECT_EQ(refusal(R"({"type": "AudioSource", "clip": ")" + climb + "\"}"),
            scene + ": /objects/0/components/0/clip: \"" + climb +
                "\" is not a sound path: a path under assets/ may not climb out with \"..\"");
  EXPECT_EQ(
      refusal(R"({"type": "MeshRenderer", "mesh": "/etc/passwd"})"),
      scene +
          ": /objects/0/components/0/mesh: \"/etc/passwd\" is not a model path: a path under assets/ is "
          "written without a leading \"/\"");
  EXPECT_EQ(
      refusal(R"({"type": "Animator", "controller": "animations/../../x.json"})"),
      scene +
          ": /objects/0/components/0/controller: \"animations/../../x.json\" is not an animation path: a "
          "path under assets/ may not climb out with \"..\"");
  // A template is named by the object, not by a component, so refusal() cannot build this scene.
  files.write("scenes/T.json", R"({"objects": [{"template": ")" + climb + "\"}]}");
  SceneTestWorld w;
  auto s = w.loader().load_now("T");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().text(),
            files.dir() + "/scenes/T.json: /objects/0/template: \"" + climb +
                "\" is not a template path: a path under assets/ may not climb out with \"..\"");
}

TEST_F(ContentPaths, BrokenModelsSoundsAndAnimationsRefuseTheSceneThatNamesThem) {
  // Three kinds of damage: valid JSON with a number too large for a float, a field of the wrong
  // type, and text that stops in the middle of an array.
  files.write("models/m.json", R"({"nodes": [{"name": "A", "pivot": [0, 1e39, 0]}]})");
  files.write("sounds/s.json", R"({"layers": 5})");
  files.write("animations/a.json", R"({"states": [)");
  std::string scene = files.dir() + "/scenes/S.json";
  // An error inside an asset names the asset's own file first; this tail adds the scene field that
  // asked for it, so both ends can be found.
  std::string used = " (used at " + scene + ": /objects/0/components/0/";
  EXPECT_EQ(refusal(R"({"type": "MeshRenderer", "mesh": "models/m.json"})"),
            files.dir() + "/models/m.json: /nodes/0/pivot: the number 1e+39 is beyond the range of a float" +
                used + "mesh)");
  EXPECT_NE(refusal(R"({"type": "AudioSource", "clip": "sounds/s.json"})").find(used + "clip)"),
            std::string::npos);
  // The broken text is 12 characters long, so its end is reported at column 13.
  EXPECT_EQ(refusal(R"({"type": "Animator", "controller": "animations/a.json"})"),
            files.dir() +
                "/animations/a.json:1:13: bad JSON: syntax error while parsing value - unexpected end of "
                "input; expected '[', '{', or a literal" +
                used + "controller)");
  // A missing file has no place of its own to name, so the error points at the scene's field and
  // gives the full path that was tried.
  EXPECT_EQ(refusal(R"({"type": "MeshRenderer", "mesh": "models/none.json"})"),
            scene + ": /objects/0/components/0/mesh: no model file \"models/none.json\" (" + files.dir() +
                "/models/none.json)");
  // "cube" loads although no such file was written, so a bare name like this is not treated as a
  // missing model.
  EXPECT_EQ(refusal(R"({"type": "MeshRenderer", "mesh": "cube"})"), "");
}

}  // namespace

namespace {

TEST(TemplateNesting, AChainOfTemplatesDeeperThanTheLimitIsRefusedNotOverflowed) {
  TempAssets files;
  // t0 is an instance of t1, which is an instance of t2, ...: 5000 files deep.
  const int n = 5000;
  for (int i = 0; i < n; ++i)
    files.write("prefabs/t" + std::to_string(i) + ".json",
                i + 1 < n ? R"({"template": "prefabs/t)" + std::to_string(i + 1) + R"(.json"})"
                          : R"({"name": "Last"})");
  files.write("scenes/S.json", R"({"objects": [{"template": "prefabs/t0.json"}]})");
  SceneTestWorld w;
  auto s = w.loader().load_now("S");
  ASSERT_FALSE(s);
  // t0 to t31 make up the 32 levels allowed. The refusal is placed in t31, whose template field
  // names t32, the first one too deep.
  EXPECT_EQ(s.error().message,
            "\"prefabs/t32.json\": templates nest deeper than 32 levels (each names the next)");
  EXPECT_EQ(s.error().place, "/template");
  EXPECT_EQ(s.error().file, files.dir() + "/prefabs/t31.json");

  // Within the limit the same chain loads.
  files.write("prefabs/t20.json", R"({"name": "Last"})");
  // The chain now ends at t20, which is 21 levels. The same loader is used again, so this passes
  // only if the refused load left no old copy of t20 behind.
  EXPECT_TRUE(w.loader().load_now("S"));
}

}  // namespace

namespace {

// One file may make at most so many objects and colliders, its template
// instances' copies included: a few megabytes of JSON must not ask the loader
// and the physics for minutes of work.
TEST(FileLimits, ObjectsAndCollidersPastTheLimitAreRefusedAtTheObjectThatPassesIt) {
  TempAssets files;
  // Builds a JSON array of n named objects, each with two colliders when asked for.
  auto many = [](int n, bool colliders) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
      s += std::string(i ? ", " : "") + R"({"name": "C)" + std::to_string(i) + "\"" +
           (colliders ? R"(, "components": [{"type": "BoxCollider"}, {"type": "SphereCollider"}]})" : "}");
    return s + "]";
  };
  // 64 objects and 126 colliders a copy.
  files.write("prefabs/row.json", R"({"name": "Row", "children": )" + many(63, true) + "}");
  // Writes a scene with the given number of row copies, followed by one object "More" that holds
  // the extra children, and loads it in a fresh world so that no counts carry over.
  auto scene = [&](int copies, const std::string& more) {
    std::string objects;
    for (int i = 0; i < copies; ++i) objects += R"({"template": "prefabs/row.json"}, )";
    files.write("scenes/S.json",
                R"({"objects": [)" + objects + R"({"name": "More", "children": )" + more + "}]}");
    SceneTestWorld w;
    return w.loader().load_now("S");
  };
  const std::string file = files.dir() + "/scenes/S.json";
  // Four copies make 256 objects; "More" and its 1791 children bring the total to exactly 2048.
  // The copies hold 4 * 126 = 504 colliders, under the limit of 512.
  EXPECT_TRUE(scene(4, many(2048 - 4 * 64 - 1, false))) << "2048 objects and 512 colliders";
  auto objects = scene(4, many(2048 - 4 * 64, false));
  ASSERT_FALSE(objects);
  // One child more than before: the copies take indexes 0 to 3, "More" is object 4, and its last
  // child, index 1791, is object number 2049.
  EXPECT_EQ(objects.error().text(),
            file + ": /objects/4/children/1791: the file makes more than 2048 objects (the limit)");
  auto colliders = scene(5, "[]");
  ASSERT_FALSE(colliders);
  // Four copies hold 504 colliders, so the fifth, at index 4, passes 512. The place is the
  // instance in the scene, not a collider inside the template.
  EXPECT_EQ(colliders.error().text(),
            file + ": /objects/4/template: the file makes more than 512 colliders (the limit)");
  // A template is a file of its own: its copies in a scene count there too.
  files.write("prefabs/row.json", R"({"name": "Row", "children": )" + many(2048, false) + "}");
  auto inside = scene(1, "[]");
  ASSERT_FALSE(inside);
  // The row itself is the first object, so the child at index 2047 is number 2049. The template
  // breaks the limit alone, so its own file is blamed and the scene appears only as the user.
  EXPECT_EQ(inside.error().text(), files.dir() +
                                       "/prefabs/row.json: /children/2047: the file makes more than 2048 "
                                       "objects (the limit) (used at " +
                                       file + ": /objects/0/template)");
}

}  // namespace
