// The grumlet-run executable, end to end: its command line, play scripts,
// settings across runs, same seed same dumps, and a real window under Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "engine/backend/png_writer.h"
#include "support/temp_folder.h"

namespace {

// Starts the built program as a separate process through run_game and judges it from outside: exit
// code, the two output streams, the files it leaves and, in windowed runs, a screenshot read back
// as pixels. GameRunTest gives each test its own folder, so runs inside one test share stored
// settings while tests do not affect each other. Its run_script writes a play script there,
// chooses the executable by scene and returns the finished run. Dumps arrive as one JSON line each
// on standard output, which is why many checks split or count lines. The GameStart tests instead
// point the program at a copied asset tree with one file changed.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Splits at newlines. A newline at the very end adds no empty last line, so the size equals the
// number of dumps, but empty lines in between are kept: "a\n\nb\n" gives "a", "" and "b". Empty
// text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Status 2 is for a command line that cannot be understood; the tests further down expect 1 for
// scripts, scenes and assets that fail.
TEST(GameCommandLine, BadOptionsExitWithStatusTwoAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The messages are compared in full, so rewording one in the program means changing it here. The
  // --scene case has the option as the last argument, with nothing after it to take as its value.
  const Case cases[] = {
      {{"--bogus"}, "grumlet-run: unknown option --bogus"},
      {{"--headless", "--frames", "many"},
       "grumlet-run: --frames wants a whole number of frames, 0 or more, not 'many'"},
      {{"--window", "big"},
       "grumlet-run: --window wants WIDTHxHEIGHT in pixels (such as 540x960), not 'big'"},
      {{"--scene"}, "grumlet-run: --scene wants a value"},
      {{"Game"}, "grumlet-run: unexpected argument 'Game'"},
  };
  for (const auto& c : cases) {
    GameRun run = run_game(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.message;
    // The added newline makes the message the whole first line of the error output: extra words
    // after it, or a warning printed before it, fail the check.
    EXPECT_TRUE(starts_with(run.err, std::string(c.message) + "\n")) << run.err;
    EXPECT_NE(run.err.find("usage: grumlet-run [options]"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }

  // Help that was asked for goes to standard output with status 0, whereas the same usage after a
  // mistake goes to the error output.
  GameRun help = run_game({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(starts_with(help.out, "usage: grumlet-run [options]")) << help.out;
  GameRun version = run_game({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(starts_with(version.out, "grumlet-run ")) << version.out;
}

// Pixels of the frame-rate read-out's light green text in the top left corner
// of a screenshot (where the read-out sits).
int readout_ink_pixels(const std::vector<uint8_t>& rgba, int w, int h) {
  int n = 0;
  // The area is clipped to the image, so a screenshot smaller than 400 x 60 is not read past its
  // edges.
  for (int y = 0; y < std::min(h, 60); ++y)
    for (int x = 0; x < std::min(w, 400); ++x) {
      // Rows lie one after another at 4 bytes a pixel: in an image 540 wide, x 10, y 2 starts at
      // byte (2 * 540 + 10) * 4 = 4360.
      const uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      // The comparison yields 0 or 1 and is added directly. The upper limits on red and blue keep
      // white out: 255, 255, 255 fails at red < 225, while 190, 255, 140 counts.
      n += p[0] > 150 && p[0] < 225 && p[1] > 230 && p[2] > 100 && p[2] < 185;
    }
  return n;
}

struct GameRunTest : ::testing::Test {
  TempFolder dir;
  // The data folder lies inside the test's own folder, so a second run in the same test finds the
  // settings the first one stored.
  std::vector<std::string> headless(const std::string& scene) {
    return {"--headless", "--data-dir", dir.file("data"), "--scene", scene};
  }
  GameRun run_script(const std::string& scene, const std::string& text, std::vector<std::string> more = {}) {
    // Each call overwrites the same script file, so line numbers in error messages count from the
    // start of this text.
    dir.write("try.play", text);
    auto args = headless(scene);
    args.push_back("--script");
    args.push_back(dir.file("try.play"));
    args.insert(args.end(), more.begin(), more.end());
    // The example scenes' components live in the examples program only.
    bool example = scene == "Sandbox" || scene == "Demo";
    return run_game(args, {}, 120, example ? examples_program() : game_program());
  }
};

TEST_F(GameRunTest, ABadScriptLineIsRefusedBeforeAnythingRuns) {
  GameRun run = run_script("Sandbox", "store int CurrentLevel 9\nwait 2\n\njump now\ndump *\n");
  EXPECT_EQ(run.exit_code, 1);
  // An exact match on the whole error output, including the list of commands in its order; adding
  // a script command changes this text.
  EXPECT_EQ(run.err,
            dir.file("try.play") +
                ":4: unknown command 'jump' "
                "(store, wait, click, swipe, touch, key, online, ad, dump, seed, dt, frames, screen, focus, "
                "scene)\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(dir.exists("data/settings.json")) << "the store command ran";

  GameRun missing = run_game({"--headless", "--script", dir.file("none.play")});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find(dir.file("none.play") + ": cannot read"), std::string::npos) << missing.err;
}

TEST_F(GameRunTest, CommandsThatFailDuringTheRunStopItWithTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Each error begins with the line of the failing command. The first case must stay first,
  // because the check after the loop runs cases[0] again to count its dumps.
  const Case cases[] = {
      {"wait 3\ndump Main*\nclick Nowhere\ndump *\n", ":3: click: no object named Nowhere"},
      {"wait 1\nclick /Main Camera\n", ":2: click: "},
      {"ad complete\nwait 1\n", ":1: ad complete: no advert is in front"},
  };
  for (const auto& c : cases) {
    GameRun run = run_script("Sandbox", c.script);
    EXPECT_EQ(run.exit_code, 1) << c.script;
    EXPECT_NE(run.err.find(dir.file("try.play") + c.error), std::string::npos) << run.err;
  }
  // The dump before the failing line was written, the one after it not.
  GameRun run = run_script("Sandbox", cases[0].script);
  EXPECT_EQ(lines_of(run.out).size(), 1u) << run.out;
}

TEST_F(GameRunTest, AMissingSceneIsRefusedWithItsFile) {
  GameRun run = run_game(headless("NoSuchScene"));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("NoSuchScene.json"), std::string::npos) << run.err;

  // The example scenes' components are not in the shipped game.
  GameRun example = run_game(headless("Sandbox"));
  // This goes through run_game directly because run_script would pick the examples program for
  // Sandbox, where the scene does load.
  EXPECT_EQ(example.exit_code, 1);
  EXPECT_NE(example.err.find("Sandbox.json"), std::string::npos) << example.err;
}

TEST_F(GameRunTest, SettingsLastAcrossRunsAndABrokenFileIsKeptAside) {
  // The closing wait gives the program a frame in which to finish, since stored values reach the
  // disk at the end of a frame.
  GameRun first = run_script(
      "Sandbox", "store int CurrentLevel 4\nstore string characterName \"Grumlet Cono\"\nwait 1\n");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  GameRun second = run_script("Sandbox", "wait 1\ndump\n");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  // Compares the raw text, so it also fixes the order of the keys and that the number is written
  // without quotes.
  EXPECT_NE(second.out.find("\"settings\":{\"CurrentLevel\":4,\"characterName\":\"Grumlet Cono\"}"),
            std::string::npos)
      << second.out;

  // Cut off after the comma, so it is not valid JSON. The next run must start with empty settings,
  // keep these exact bytes under the .corrupt name, and still be able to store a new value.
  dir.write("data/settings.json", "{\"CurrentLevel\": 4,");
  GameRun broken = run_script("Sandbox", "wait 1\ndump\nstore int Rate 1\nwait 1\n");
  ASSERT_EQ(broken.exit_code, 0) << broken.err;
  EXPECT_NE(broken.out.find("\"settings\":{}"), std::string::npos) << broken.out;
  EXPECT_EQ(dir.read("data/settings.json.corrupt"), "{\"CurrentLevel\": 4,");
  EXPECT_EQ(dir.read("data/settings.json"), "{\"Rate\":1}\n");
  // Counts lines, not mentions. A line naming only settings.json.corrupt would match too, so the
  // problem and the copy's name have to be reported together on one line.
  int reports = 0;
  for (const auto& line : lines_of(broken.err))
    if (line.find("settings.json") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1) << broken.err;
}

TEST_F(GameRunTest, AStoredTextThatIsNotUtf8StillDumps) {
  // A lone 0xff byte never occurs in UTF-8, and JSON text must be valid Unicode. The dump is
  // expected to hold the replacement character U+FFFD, bytes ef bf bd, in its place. The space
  // after \xff also ends the hex escape, which would otherwise take in following hex digits.
  GameRun run = run_script("Game", "store string note \"bad \xff byte\"\nwait 1\ndump\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"note\":\"bad \xef\xbf\xbd byte\""), std::string::npos) << run.out.substr(0, 400);
}

TEST_F(GameRunTest, TheSameSeedAndScriptGiveTheSameDumps) {
  // Only the waits advance frames, so the dumps fall at 10, 10 + 1 + 1 + 40 = 52 and 52 + 100 =
  // 152. The game script gives 10, 10 + 30 + 20 + 1 = 61 and 61 + 90 = 151. Changing a wait means
  // changing last_frame below.
  const std::string input_script =
      "store int CurrentLevel 2\n"
      "wait 10\n"
      "dump *\n"
      "swipe left\n"
      "touch began 270 480\n"
      "wait 1\n"
      "touch moved 300 600\n"
      "wait 1\n"
      "touch ended 300 600\n"
      "key space\n"
      "online false\n"
      "wait 40\n"
      "dump *\n"
      "wait 100\n"
      "dump *\n";
  // A run of the game itself: start, step aside, jump, run on.
  const std::string game_script =
      "store int CurrentLevelEasy 2\n"
      "wait 10\n"
      "dump *\n"
      "click /Canvas/StartUI/StartButton\n"
      "wait 30\n"
      "swipe left\n"
      "wait 20\n"
      "swipe up\n"
      "wait 1\n"
      "dump *\n"
      "swipe right\n"
      "wait 90\n"
      "dump *\n";
  struct Case {
    const char* scene;
    // A reference, so the script must be a named string that outlives the loop, as both are.
    const std::string& script;
    int last_frame;
  };
  for (const Case& c : {Case{"Sandbox", input_script, 152}, Case{"Demo", input_script, 152},
                        Case{"Game", game_script, 151}}) {
    // Both runs use one data folder, so the second starts with whatever settings the first left.
    // The store at the top of each script gives the level the same value in both.
    GameRun a = run_script(c.scene, c.script, {"--seed", "7"});
    GameRun b = run_script(c.scene, c.script, {"--seed", "7"});
    ASSERT_EQ(a.exit_code, 0) << c.scene << ": " << a.err;
    ASSERT_EQ(b.exit_code, 0) << c.scene << ": " << b.err;
    auto lines = lines_of(a.out);
    ASSERT_EQ(lines.size(), 3u) << c.scene;
    EXPECT_TRUE(starts_with(lines[0], "{\"frame\":10,")) << lines[0].substr(0, 40);
    EXPECT_TRUE(starts_with(lines[2], "{\"frame\":" + std::to_string(c.last_frame) + ","))
        << lines[2].substr(0, 40);
    // Guards the comparison below: two runs in which nothing happens would also be equal.
    EXPECT_NE(lines[0], lines[2]) << c.scene << ": nothing moved";
    EXPECT_EQ(a.out, b.out) << c.scene << ": two runs with the same seed differ";
  }
  // The seed reaches the random source: the demo's field of cubes is random.
  GameRun other = run_script("Demo", input_script, {"--seed", "8"});
  ASSERT_EQ(other.exit_code, 0) << other.err;
  EXPECT_NE(other.out, run_script("Demo", input_script, {"--seed", "7"}).out);
}

TEST_F(GameRunTest, AFrameCountOutlastsOrCutsTheScript) {
  // The script is over after 2 frames, and the larger frame count must not turn that into an
  // error.
  GameRun longer = run_script("Sandbox", "wait 2\ndump\n", {"--frames", "30"});
  ASSERT_EQ(longer.exit_code, 0) << longer.err;
  EXPECT_TRUE(starts_with(longer.out, "{\"frame\":2,")) << longer.out.substr(0, 40);

  // The second dump would come at frame 2 + 50 = 52, beyond the limit of 10, so only the first is
  // written. Being cut short still exits with 0 and is told on the error output.
  GameRun shorter = run_script("Sandbox", "wait 2\ndump\nwait 50\ndump\n", {"--frames", "10"});
  ASSERT_EQ(shorter.exit_code, 0) << shorter.err;
  EXPECT_EQ(lines_of(shorter.out).size(), 1u);
  EXPECT_NE(shorter.err.find("stopped after 10 frames"), std::string::npos) << shorter.err;
}

TEST_F(GameRunTest, TheRealGameRunsInAWindowAndItsScreenshotShowsAScene) {
  // Declared first so that the display outlives the program drawing on it. An empty display name
  // means the server did not start, and the test ends there.
  PrivateXvfb x;
  ASSERT_NE(x.display(), "") << "Xvfb did not start (install xvfb)";
  // From the loading screen, as a player starts it; offline, the game scene comes
  // in as soon as it has loaded. Four seconds of frames, paced to 60 a second.
  dir.write("window.play", "wait 240\ndump\n");
  const std::string shot = dir.file("last.png");
  // The environment limits the software renderer's threads and gives SDL a sound driver that needs
  // no device. GR_SOURCE_DIR is joined to its neighbours as adjacent string literals, so it must
  // be defined as a quoted string.
  GameRun run =
      run_game({"--offline", "--data-dir", dir.file("data"), "--script", dir.file("window.play"),
                "--screenshot", shot},
               {"DISPLAY=" + x.display(), "LP_NUM_THREADS=2", "SDL_AUDIODRIVER=dummy",
                "LSAN_OPTIONS=suppressions=" GR_SOURCE_DIR "/tests/app/lsan.supp:print_suppressions=0"});
  ASSERT_FALSE(run.timed_out) << "the game did not end: " << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // No --scene was given, so this name in the dump shows that the loading screen handed over to
  // the game.
  EXPECT_NE(run.out.find("\"scene\":\"Game\""), std::string::npos) << run.out.substr(0, 200);

  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(engine::read_png(shot, w, h, rgba, error)) << error;
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  std::set<int> colours;  // quantised to 4 bits a channel
  // Packs the top 4 bits of each channel into one number: 255, 128, 16 becomes 15, 8, 1 and so
  // 0xf81. Nearly equal shades fall together, so slight noise on a flat picture does not pass for
  // many colours.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    colours.insert(rgba[i] >> 4 << 8 | rgba[i + 1] >> 4 << 4 | rgba[i + 2] >> 4);
  EXPECT_GT(colours.size(), 50u) << "the screenshot is nearly one flat colour";
  // The counterpart of the F3 test below. It relies on the scene itself drawing no such green in
  // that corner.
  EXPECT_EQ(readout_ink_pixels(rgba, w, h), 0) << "the frame-rate read-out shows without F3";
}

// F3 shows the frame rate, frame time and draw calls over the game; --no-vsync
// lets the frames come as fast as they can. The read-out's first figure comes
// after half a second of frames: enough of them for a start screen drawn at
// several hundred frames a second.
TEST_F(GameRunTest, F3ShowsTheFrameRateReadOut) {
  PrivateXvfb x;
  ASSERT_NE(x.display(), "") << "Xvfb did not start (install xvfb)";
  dir.write("f3.play", "wait 2\nkey f3\nwait 400\n");
  const std::string shot = dir.file("f3.png");
  GameRun run =
      run_game({"--offline", "--no-vsync", "--data-dir", dir.file("data"), "--script", dir.file("f3.play"),
                "--screenshot", shot},
               {"DISPLAY=" + x.display(), "LP_NUM_THREADS=2", "SDL_AUDIODRIVER=dummy",
                "LSAN_OPTIONS=suppressions=" GR_SOURCE_DIR "/tests/app/lsan.supp:print_suppressions=0"});
  ASSERT_FALSE(run.timed_out) << "the game did not end: " << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.err;
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  ASSERT_TRUE(engine::read_png(shot, w, h, rgba, error)) << error;
  EXPECT_GT(readout_ink_pixels(rgba, w, h), 200) << "no read-out in the top left corner";
}

}  // namespace

// A copy of the game's assets with one file replaced, for the runs below.
struct BrokenAssets {
  // Holds the copied tree, so this object has to stay alive until the run that uses it has ended.
  TempFolder dir;
  BrokenAssets(const std::string& relative, const std::string& text) {
    // The whole tree is copied so that everything except the replaced file is as in the game, and
    // the source assets stay untouched.
    std::filesystem::copy(GR_ASSETS_DIR, dir.file("assets"), std::filesystem::copy_options::recursive);
    dir.write("assets/" + relative, text);
  }
  // An entry for the run's environment. Inside the quotes GR_ASSETS_DIR is a variable name, while
  // in the constructor the same word is the macro with the source folder.
  std::string env() const { return "GR_ASSETS_DIR=" + dir.file("assets"); }
};

TEST(GameStart, ABrokenTemplateOnANormalStartEndsTheRunWithItsFileAndPlace) {
  BrokenAssets assets("prefabs/walls/checker.json", "{\"name\": \"Checker\", \"tag\": 12}");
  TempFolder data;
  // No --scene: the loading screen loads the game scene, which names the template.
  GameRun run = run_game({"--headless", "--data-dir", data.path(), "--frames", "2000"}, {assets.env()}, 120);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(
      run.err.find(assets.dir.file("assets/prefabs/walls/checker.json") + ": /tag: expected a text, got 12"),
      std::string::npos)
      << run.err;
  // The report must also name the scene that uses the template; the place inside that scene is
  // left open, so moving objects there does not break the test.
  EXPECT_NE(run.err.find("(used at " + assets.dir.file("assets/scenes/Game.json") + ": "), std::string::npos)
      << run.err;
}

TEST(GameStart, HeadlessRunsCheckTheModelsTheSceneNames) {
  // 4096 * 4096 * 4096 is 2^36 cells against a limit of 262144, which is 2^18. The product does
  // not fit in 32 bits, where it would wrap to 0 and seem to be under the limit, so the size also
  // exercises the width of that calculation.
  BrokenAssets assets("models/star.json",
                      "{\"nodes\": [{\"name\": \"Star\", \"size\": [4096, 4096, 4096], \"fill\": \"a\"}], "
                      "\"palette\": {\"a\": \"#ffee00\"}}");
  TempFolder data;
  // Naming the scene skips the loading screen, so five frames are enough for the model to be
  // checked.
  GameRun run =
      run_game({"--headless", "--data-dir", data.path(), "--scene", "Game", "--frames", "5"}, {assets.env()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find(assets.dir.file("assets/models/star.json") +
                         ": /nodes/0/size: the model paints more than 262144 cells (the limit)"),
            std::string::npos)
      << run.err;
}
