// Recordings: a session played in a window, written by --record, plays again
// headless to the same dumps, frame for frame; a session that ends in a fault
// leaves its recording beside the settings.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "engine/app/game_app.h"
#include "engine/app/play_script.h"
#include "engine/services/settings_file.h"
#include "game/game_types.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> dump_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    if (out.compare(start, 1, "{") == 0) lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The frame times a recording gives, each once.
std::set<float> frame_times_of(const std::string& recording_file) {
  auto script = engine::load_play_script(recording_file);
  EXPECT_TRUE(script) << script.error().text();
  std::set<float> times;
  if (script)
    for (const auto& c : script.value().commands)
      for (const auto& r : c.frame_runs) times.insert(r.seconds);
  return times;
}

// Plays a recording headless. It names its scene and its settings itself: the
// player's own settings (here a file of other values) neither change the run
// nor are changed by it.
GameRun replay(const TempFolder& dir, const std::string& recording) {
  const std::string own = engine::settings_to_text({{"HighGoldScore", 7}, {"Other", 1}});
  std::filesystem::create_directories(dir.file("replay-data"));
  dir.write("replay-data/settings.json", own);
  GameRun run =
      run_game({"--headless", "--data-dir", dir.file("replay-data"), "--script", dir.file(recording)});
  EXPECT_EQ(dir.read("replay-data/settings.json"), own);
  return run;
}

// A session: start, a swipe, a key's swipe, a drag of the finger, the jump key.
// A session: start, a swipe, a key's swipe, a drag of the finger, the jump
// key, then a wall (the level has no way round it in that lane) and a continue
// paid with gold on the death screen.
const char* const kSession =
    "store int currentlevel 6\n"
    "store int HighGoldScore 500\n"
    "wait 60\n"
    "click /Canvas/StartUI/StartButton\n"
    "wait 20\n"
    "swipe left\n"
    "wait 25\n"
    "key right\n"
    "touch began 200 300\n"
    "wait 2\n"
    "touch moved 210 420\n"
    "wait 1\n"
    "touch ended 210 420\n"
    "key space\n"
    "wait 152\n"
    "dump Player DeathUI\n"
    "click /Canvas/DeathUI/ContinueGold\n"
    "wait 60\n"
    "dump Player DeathUI tag:Gold\n";

}  // namespace

// In a window whose clock jitters (frames of 8 to 38 ms, the same in every
// run): the recording has those times, and headless it plays to the very same
// dumps, the death and the continue at the same frames.
TEST(Recording, AWindowedSessionWithVaryingFrameTimesReplaysHeadlessToTheSameDumps) {
  PrivateXvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  ::setenv("DISPLAY", x.display().c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder dir;
  dir.write("session.play", kSession);

  std::mt19937 jitter(29);
  double now = 1000;
  engine::GameSetup setup{&register_game_types, "test", [&] {
                            now += 0.008 + std::uniform_real_distribution<double>(0, 0.03)(jitter);
                            return now;
                          }};
  std::vector<std::string> args = {"grumlet-run",
                                   "--scene",
                                   "Game",
                                   "--seed",  // the session's own layout, where the death is planned
                                   "1",
                                   "--data-dir",
                                   dir.file("data"),
                                   "--script",
                                   dir.file("session.play"),
                                   "--record",
                                   dir.file("session.rec.play")};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // The window's dumps go to a file, read back below.
  std::fflush(stdout);
  int saved_out = ::dup(1);
  int file = ::open(dir.file("window.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  ::dup2(file, 1);
  int code = engine::program_main(int(argv.size()), argv.data(), "grumlet-run", setup);
  std::fflush(stdout);
  ::dup2(saved_out, 1);
  ::close(saved_out);
  ::close(file);
  ASSERT_EQ(code, 0);

  std::vector<std::string> window = dump_lines(dir.read("window.out"));
  ASSERT_EQ(window.size(), 2u);
  EXPECT_NE(window[0].find("\"GameController.IsGameOver\":true"), std::string::npos);  // dead
  EXPECT_NE(window[1].find("\"HighGoldScore\":350"), std::string::npos);               // continued for 150
  EXPECT_GT(frame_times_of(dir.file("session.rec.play")).size(), 100u);                // every frame its own

  GameRun again = replay(dir, "session.rec.play");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(dump_lines(again.out), window);
}

// A real window at its real frame times (vsync, whatever the machine's load):
// the replay ends in the same place.
TEST(Recording, ASessionInARealWindowReplaysTheSame) {
  PrivateXvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  TempFolder dir;
  dir.write("real.play",
            "store int currentlevel 6\nwait 60\nclick /Canvas/StartUI/StartButton\nwait 30\nswipe left\n"
            "wait 30\nkey d\nwait 30\ndump Player tag:Gold\n");
  GameRun window = run_game({"--scene", "Game", "--data-dir", dir.file("data"), "--script",
                             dir.file("real.play"), "--record", dir.file("real.rec.play")},
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(window.exit_code, 0) << window.err;
  std::vector<std::string> dumps = dump_lines(window.out);
  ASSERT_EQ(dumps.size(), 1u);

  GameRun again = replay(dir, "real.rec.play");
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(dump_lines(again.out), dumps);
}

// A refused file ends the session: its recording so far waits beside the
// settings, the message says where, and it plays again to the same refusal.
TEST(Recording, ASessionEndedByARefusedFileLeavesItsRecordingBesideTheSettings) {
  TempFolder dir;
  std::filesystem::copy(GR_ASSETS_DIR, dir.file("assets"), std::filesystem::copy_options::recursive);
  dir.write("assets/prefabs/walls/checker.json", "{\"name\": \"Checker\", \"tag\": 12}");
  const std::string env = "GR_ASSETS_DIR=" + dir.file("assets");
  // No --scene: the loading screen's load of the game scene is refused.
  GameRun run = run_game({"--headless", "--data-dir", dir.file("data"), "--frames", "2000"}, {env});
  ASSERT_EQ(run.exit_code, 1) << run.err;
  const std::string kept = dir.file("data/last-session.play");
  EXPECT_NE(run.err.find("the session so far is recorded in " + kept), std::string::npos) << run.err;
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(frame_times_of(kept).empty());

  GameRun again = run_game({"--headless", "--data-dir", dir.file("again"), "--script", kept}, {env});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find(": /tag: expected a text, got 12"), std::string::npos) << again.err;
}

// A damaged recording is refused like any script: its line and what is wrong,
// before anything runs.
TEST(Recording, ADamagedRecordingIsRefusedWithItsLine) {
  TempFolder dir;
  dir.write("bad.play", "seed 7\nscreen 540 960\nframes 0.0167*3\nframes 0.0167*x 0.0166\n");
  GameRun run = run_game(
      {"--headless", "--scene", "Game", "--data-dir", dir.file("data"), "--script", dir.file("bad.play")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            dir.file("bad.play") + ":4: frames: '0.0167*x' wants a whole COUNT, 1 or more, after '*'\n");
  EXPECT_EQ(run.out, "");
}
