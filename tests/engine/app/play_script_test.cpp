/*
 * Checks how the text of a play script becomes a list of commands, and how a bad line or file is
 * refused. One long script covers quoting, comments, spacing and line endings, and its commands
 * are compared by index with the expected fields. A table then puts one bad line at a time into
 * the same small script and expects the file name, the line number and the exact message. Loading
 * from disk comes last, with a missing file, a folder and a good script.
 */
#include "engine/app/play_script.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

using engine::parse_play_script;
using K = engine::ScriptCommand::Kind;

TEST(PlayScript, ReadsEveryCommand) {
  // Twenty lines give 18 commands, because the comment and the blank line produce none but still
  // count in the line numbers. The last line has no newline at its end and must be read all the
  // same.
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
  ASSERT_EQ(c.size(), 18u);

  EXPECT_EQ(c[0].kind, K::StoreInt);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[0].key, "CurrentLevel");
  EXPECT_EQ(c[0].int_value, 3);
  // The quotes make the two words one key, and the comment after the value is dropped.
  EXPECT_EQ(c[1].key, "Grumlet Fiery");
  EXPECT_EQ(c[1].int_value, 1);
  EXPECT_EQ(c[2].kind, K::StoreString);
  // Words without quotes are joined by one space, so the double space in the script is lost. Text
  // that needs its exact spacing has to be quoted.
  EXPECT_EQ(c[2].text, "Grumlet Fiery");
  EXPECT_EQ(c[3].text, "");
  // Inside quotes a # does not begin a comment, and a backslash before a quote keeps that quote as
  // text.
  EXPECT_EQ(c[4].text, "a # b \"c\"");
  EXPECT_EQ(c[5].kind, K::Wait);
  EXPECT_EQ(c[5].frames, 60);
  EXPECT_EQ(c[5].line, 8);
  EXPECT_EQ(c[6].kind, K::Click);
  EXPECT_EQ(c[6].text, "/Canvas/StartUI/StartButton");
  // An object's name may hold spaces without quotes, as click takes the rest of the line.
  EXPECT_EQ(c[7].text, "Start Button");
  EXPECT_EQ(c[8].kind, K::Swipe);
  EXPECT_EQ(c[8].direction, engine::SwipeDirection::Left);
  EXPECT_EQ(c[9].kind, K::Touch);
  EXPECT_EQ(c[9].phase, TouchPhase::Began);
  EXPECT_EQ(c[9].position, (Vec2{270, 480.5f}));
  // Scripts spell the phase "cancelled" while the enum value has one l. A negative coordinate is
  // accepted as well.
  EXPECT_EQ(c[10].phase, TouchPhase::Canceled);
  EXPECT_EQ(c[11].kind, K::Key);
  EXPECT_EQ(c[11].text, "space");
  EXPECT_EQ(c[12].kind, K::Online);
  EXPECT_FALSE(c[12].online);
  EXPECT_EQ(c[13].kind, K::AdFill);
  EXPECT_EQ(c[14].kind, K::AdClose);
  EXPECT_EQ(c[15].kind, K::Dump);
  EXPECT_TRUE(c[15].objects.empty());
  // This line ends in \r\n, and the carriage return must not stick to the last name. The "tag:"
  // prefix and the star come through as plain text, left for whoever runs the command.
  EXPECT_EQ(c[16].objects, (std::vector<std::string>{"Player", "tag:BarrierCube", "Wall*", "Main Camera"}));
  EXPECT_EQ(c[17].frames, 0);
  EXPECT_EQ(r->where(c[16]), "level.play:19");
  // Function keys too (F3 shows the frame-rate read-out).
  EXPECT_TRUE(parse_play_script("key f3\nkey f12\n", "f.play"));
}

TEST(PlayScript, BadLinesAreRefusedWithTheirPlace) {
  // The error leaves out the file and line, which the loop puts in front.
  struct Case {
    const char* line;
    const char* error;
  };
  // The commands and key names are case-sensitive, so "Wait" and "A" are unknown. 2147483648 is
  // one more than a 32-bit integer holds, and f0 and f13 lie just outside the function keys f1 to
  // f12. In "click # nothing" the comment is removed first, which leaves click without an object.
  const Case cases[] = {
      {"jump", "unknown command 'jump' (store, wait, click, swipe, touch, key, online, ad, dump)"},
      {"Wait 3", "unknown command 'Wait' (store, wait, click, swipe, touch, key, online, ad, dump)"},
      {"store", "store wants int or string, then KEY and VALUE"},
      {"store float speed 2", "store wants int or string, then KEY and VALUE"},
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
      {"ad", "ad wants fill, fail, complete or close"},
      {"ad show", "ad wants fill, fail, complete or close"},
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

TEST(PlayScript, FilesThatCannotBeReadNameTheFile) {
  TempFolder dir;
  auto missing = engine::load_play_script(dir.file("none.play"));
  ASSERT_FALSE(missing);
  // The reason is the system's own text for the error, put after the path as it was given.
  EXPECT_EQ(missing.error().text(), dir.file("none.play") + ": cannot read: No such file or directory");
  // A folder exists and can often be opened, so it needs an answer of its own, different from that
  // for a missing file.
  auto folder = engine::load_play_script(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text(), dir.path() + ": cannot read: a folder, not a file");
  dir.write("ok.play", "wait 2\ndump Player\n");
  auto r = engine::load_play_script(dir.file("ok.play"));
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->commands.size(), 2u);
  // The path is kept with the commands because later errors name their place as file and line.
  EXPECT_EQ(r->file, dir.file("ok.play"));
}

}  // namespace
