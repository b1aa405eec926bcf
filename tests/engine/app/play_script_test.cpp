/*
 * Parses play scripts from text and from disk and checks the commands that come out. A script is
 * read line by line: comments and blank lines give no command but still count, so each command
 * keeps the line number an error would name. One bad line refuses the whole script, with a message
 * that starts with the file and the line. Recordings use the same language with extra commands for
 * seed, screen, fingers and frame times, and those that set up a run must stand before the first
 * frame.
 */
#include "engine/app/play_script.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

using engine::parse_play_script;
using K = engine::ScriptCommand::Kind;

TEST(PlayScript, ReadsEveryCommand) {
  // The text varies its layout as well as its commands: an indented line, a trailing comment, one
  // line ending in \r\n, and a last line with no newline at all.
  const char* text =
      "# try the first level\n"
      "store int CurrentLevel 3\n"
      "store int \"Grumlet Fiery\" 1   # owned\n"
      "store string characterName Grumlet  Fiery\n"
      "store string empty \"\"\n"
      "store string hash \"a # b \\\"c\\\"\"\n"
      "\n"
      "   wait 60\n"
      "click /Canvas/StartUI/StartButton\n"
      "click Start Button\n"
      "swipe left\n"
      "touch began 270 480.5\n"
      "touch cancelled -1 2\n"
      "key space\n"
      "online false\n"
      "ad fill\n"
      "ad close\n"
      "dump\n"
      "dump Player tag:BarrierCube Wall* \"Main Camera\"\r\n"
      "wait 0";
  auto r = parse_play_script(text, "level.play");
  ASSERT_TRUE(r) << r.error().text();
  const auto& c = r->commands;
  // Twenty lines, less one comment and one blank line, give 18 commands.
  ASSERT_EQ(c.size(), 18u);

  EXPECT_EQ(c[0].kind, K::StoreInt);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[0].key, "CurrentLevel");
  EXPECT_EQ(c[0].int_value, 3);
  // Quotes keep the space inside a single KEY; without them "Fiery" would be taken as the VALUE.
  // The "# owned" after the number is dropped as a comment.
  EXPECT_EQ(c[1].key, "Grumlet Fiery");
  EXPECT_EQ(c[1].int_value, 1);
  EXPECT_EQ(c[2].kind, K::StoreString);
  // The script has two spaces between the words. An unquoted text is split into words and joined
  // again with single spaces, so exact spacing needs quotes.
  EXPECT_EQ(c[2].text, "Grumlet Fiery");
  EXPECT_EQ(c[3].text, "");
  // A quoted empty text is a value, unlike a missing one, which the bad lines below show being
  // refused.
  EXPECT_EQ(c[4].text, "a # b \"c\"");
  // Inside quotes a # does not start a comment, and \" stands for a quote character.
  EXPECT_EQ(c[5].kind, K::Wait);
  EXPECT_EQ(c[5].frames, 60);
  EXPECT_EQ(c[5].line, 8);
  EXPECT_EQ(c[6].kind, K::Click);
  EXPECT_EQ(c[6].text, "/Canvas/StartUI/StartButton");
  // click takes the rest of the line as one name, so a name with a space works without quotes.
  EXPECT_EQ(c[7].text, "Start Button");
  EXPECT_EQ(c[8].kind, K::Swipe);
  EXPECT_EQ(c[8].direction, engine::SwipeDirection::Left);
  EXPECT_EQ(c[9].kind, K::Touch);
  EXPECT_EQ(c[9].phase, TouchPhase::Began);
  EXPECT_EQ(c[9].position, (Vec2{270, 480.5f}));
  // The script spells the phase "cancelled" while the enum has Canceled. Its X is -1: positions
  // off the screen are accepted.
  EXPECT_EQ(c[10].phase, TouchPhase::Canceled);
  EXPECT_EQ(c[11].kind, K::Key);
  EXPECT_EQ(c[11].text, "space");
  EXPECT_EQ(c[12].kind, K::Online);
  EXPECT_FALSE(c[12].online);
  EXPECT_EQ(c[13].kind, K::AdFill);
  EXPECT_EQ(c[14].kind, K::AdClose);
  EXPECT_EQ(c[15].kind, K::Dump);
  // With no names the list stays empty, and that is how a bare dump differs from one that names
  // objects.
  EXPECT_TRUE(c[15].objects.empty());
  // This line ends in \r\n. If the \r stayed part of the last word, "Main Camera" would fail the
  // rule that a closing quote ends its word.
  EXPECT_EQ(c[16].objects, (std::vector<std::string>{"Player", "tag:BarrierCube", "Wall*", "Main Camera"}));
  EXPECT_EQ(c[17].frames, 0);
  EXPECT_EQ(r->where(c[16]), "level.play:19");
  // Function keys too (F3 shows the frame-rate read-out).
  EXPECT_TRUE(parse_play_script("key f3\nkey f12\n", "f.play"));
}

TEST(PlayScript, BadLinesAreRefusedWithTheirPlace) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each row is one line and the message after its place. Names are case-sensitive, so "Wait" and
  // "key A" are unknown. Comments go before arguments are counted, so "click # nothing" is a click
  // without a name. Several rows step just past a limit: 2147483648 is one more than the largest
  // 32-bit integer, finger 10 follows the last finger 9, and f0 and f13 lie on either side of the
  // function keys.
  const Case cases[] = {
      {"jump",
       "unknown command 'jump' (store, wait, click, swipe, touch, key, online, ad, dump, seed, dt, frames, "
       "screen, focus, scene)"},
      {"Wait 3",
       "unknown command 'Wait' (store, wait, click, swipe, touch, key, online, ad, dump, seed, dt, frames, "
       "screen, focus, scene)"},
      {"store", "store wants int or string, then KEY and VALUE (or memory)"},
      {"store memory now", "store takes 1 argument; unexpected 'now'"},
      {"scene", "scene wants a scene's name or file"},
      {"store float speed 2", "store wants int or string, then KEY and VALUE (or memory)"},
      {"store int", "store int wants a KEY and a VALUE"},
      {"store int Rate", "store int Rate wants a VALUE"},
      {"store int Rate yes", "store int Rate: 'yes' is not a 32-bit integer"},
      {"store int Rate 2147483648", "store int Rate: '2147483648' is not a 32-bit integer"},
      {"store int Rate 1 2", "store takes 3 arguments; unexpected '2'"},
      {"store int \"\" 1", "store int: the key is empty"},
      {"store string characterName", "store string characterName wants a VALUE (\"\" for an empty text)"},
      {"wait", "wait wants a number of frames"},
      {"wait -1", "wait wants a whole number of frames, 0 or more, not '-1'"},
      {"wait 2.5", "wait wants a whole number of frames, 0 or more, not '2.5'"},
      {"wait 3 4", "wait takes 1 argument; unexpected '4'"},
      // A word is the number whole: no hidden leading space (a vertical tab), no hex.
      {"wait \v5", "wait wants a whole number of frames, 0 or more, not '\\u000b5'"},
      {"touch moved 0x10 2", "touch: X must be a number of pixels, not '0x10'"},
      {"click", "click wants an object's name or path"},
      {"click # nothing", "click wants an object's name or path"},
      {"swipe", "swipe wants up, down, left or right"},
      {"swipe north", "swipe wants up, down, left or right, not 'north'"},
      {"touch began 1", "touch wants a PHASE (began, moved, stationary, ended, cancelled) and X Y in pixels"},
      {"touch pressed 1 2", "touch: unknown phase 'pressed' (began, moved, stationary, ended, cancelled)"},
      {"touch moved x 2", "touch: X must be a number of pixels, not 'x'"},
      {"touch moved 1 inf", "touch: Y must be a number of pixels, not 'inf'"},
      {"key", "key wants a key's name (a, d, s, space, escape, ...)"},
      {"key spcae", "key: unknown key 'spcae'"},
      {"key A", "key: unknown key 'A'"},
      {"key f0", "key: unknown key 'f0'"},
      {"key f13", "key: unknown key 'f13'"},
      {"online yes", "online wants true or false"},
      {"ad", "ad wants fill, fail, complete, close or clock"},
      {"ad show", "ad wants fill, fail, complete, close or clock"},
      // What recordings add.
      {"touch began 1 2 10", "touch: FINGER must be 0 to 9, not '10'"},
      {"touch began 1 2 1 3", "touch takes 4 arguments; unexpected '3'"},
      {"key left alone", "key left: 'only' or nothing may follow, not 'alone'"},
      {"ad clock", "ad clock wants real or frames"},
      {"ad clock fast", "ad clock wants real or frames"},
      {"seed -3", "seed wants a whole number, 0 or more, not '-3'"},
      {"dt", "dt wants a frame time in seconds"},
      {"dt -0.1", "dt wants a number of seconds, 0 to 3600, not '-0.1'"},
      {"frames", "frames wants frame times in seconds (SECONDS or SECONDS*COUNT)"},
      {"frames 0.0167 fast", "frames: 'fast' is not SECONDS (0 to 3600) or SECONDS*COUNT"},
      {"frames 0.0167*", "frames: '0.0167*' wants a whole COUNT, 1 or more, after '*'"},
      {"frames 0.0167*0", "frames: '0.0167*0' wants a whole COUNT, 1 or more, after '*'"},
      {"frames 0.0167*2.5", "frames: '0.0167*2.5' wants a whole COUNT, 1 or more, after '*'"},
      {"screen 540", "screen wants WIDTH and HEIGHT in pixels"},
      {"screen 540 0", "screen wants WIDTH and HEIGHT in pixels, 1 to 16384, not '540 0'"},
      {"focus", "focus wants lost"},
      {"dump \"\"", "dump: an empty object name"},
      {"click \"Start", "a quote that is not closed"},
      {"dump \"a\"b", "a closing quote must end the word"},
  };
  for (const auto& c : cases) {
    // The bad line is the third: comments and blank lines count as lines.
    std::string text = std::string("# a comment\n\n") + c.line + "\nwait 1\n";
    auto r = parse_play_script(text, "scripts/try.play");
    ASSERT_FALSE(r) << c.line;
    EXPECT_EQ(r.error().text(), std::string("scripts/try.play:3: ") + c.error) << c.line;
  }
}

// A recording stores frame times as decimal text, and playback matches the original run only if
// each one reads back as the identical float. The checks therefore use exact equality, with no
// tolerance.
TEST(PlayScript, RecordingsReadBackTheirFrameTimesBitForBit) {
  auto r = parse_play_script(
      "seed 42\nad clock real\nscreen 1080 1920\ntouch began 0.1 270.25 3\n"
      "key left only\nfocus lost\ndt 0.25\nframes 0.016666668*3 0.0167 0.1\n",
      "r.play");
  ASSERT_TRUE(r) << r.error().text();
  const auto& c = r.value().commands;
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].seed, 42u);
  EXPECT_TRUE(c[1].real_clock);
  EXPECT_EQ(c[2].width, 1080);
  EXPECT_EQ(c[2].height, 1920);
  EXPECT_EQ(c[3].finger, 3);
  EXPECT_EQ(c[3].position.x, 0.1f);  // one rounding, not through a double
  // "only" after the key clears the swipe flag, so the arrow key is pressed without the swipe that
  // goes with it.
  EXPECT_FALSE(c[4].swipe);
  EXPECT_EQ(c[5].kind, engine::ScriptCommand::Kind::FocusLost);
  EXPECT_EQ(c[6].seconds, 0.25f);
  // The counts of the runs add up to the frames of the command: 3 + 1 + 1 = 5. A time without
  // "*COUNT" is a run of one frame.
  EXPECT_EQ(c[7].frames, 5);
  ASSERT_EQ(c[7].frame_runs.size(), 3u);
  // 0.016666668 is the short decimal form of the float nearest to 1/60, so it must come back as
  // that same float.
  EXPECT_EQ(c[7].frame_runs[0].seconds, 1.0f / 60);
  EXPECT_EQ(c[7].frame_runs[0].count, 3);

  // What sets up the whole run cannot come once frames have run.
  for (const char* line : {"seed 3", "ad clock real", "store memory", "scene Game"}) {
    auto late = parse_play_script(std::string("frames 0.1\n") + line + "\n", "r.play");
    ASSERT_FALSE(late) << line;
    EXPECT_NE(late.error().text().find("r.play:2: "), std::string::npos) << late.error().text();
    EXPECT_NE(late.error().text().find("goes before the first wait or frames"), std::string::npos);
  }
}

TEST(PlayScript, FilesThatCannotBeReadNameTheFile) {
  TempFolder dir;
  auto missing = engine::load_play_script(dir.file("none.play"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), dir.file("none.play") + ": cannot read: No such file or directory");
  // On Linux a folder can be opened for reading and fails only when it is read, so it gets a
  // message of its own.
  auto folder = engine::load_play_script(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text(), dir.path() + ": cannot read: a folder, not a file");
  dir.write("ok.play", "wait 2\ndump Player\n");
  auto r = engine::load_play_script(dir.file("ok.play"));
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->commands.size(), 2u);
  // The script keeps the path it was loaded from, which later errors put in front of the line
  // number.
  EXPECT_EQ(r->file, dir.file("ok.play"));
}

}  // namespace
