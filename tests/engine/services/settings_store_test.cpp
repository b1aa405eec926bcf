/*
 * Checks a store that keeps integers and texts under keys, holds them in memory and saves them as
 * one JSON file in a folder. Most tests open the store on a temporary folder, set values, end a
 * frame or flush, then compare the exact bytes on disk, the count of files written and the lines
 * handed to the report callback. Input that cannot be used is kept beside the file under a
 * .corrupt name, and the store goes on with the values it could use. Where no file can be written,
 * the values live in memory for the run.
 */
#include "engine/services/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "support/temp_folder.h"

namespace {

using engine::SettingsStore;

// Collects what the store reports (the writer thread reports too).
struct Reports {
  // Guards lines, because the callback can run on the writer thread while the test reads.
  std::mutex mutex;
  std::vector<std::string> lines;
  // The callback holds a pointer to this object, so a Reports has to be declared before the store
  // that uses it. Locals are destroyed in reverse order, and the store is then gone before its
  // target is.
  SettingsStore::Report sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
  }
  // Returns a copy taken under the lock, so the caller can index it while further reports come in.
  std::vector<std::string> all() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

TEST(SettingsStore, ValuesSurviveAReopenAndTheFileIsPlainJson) {
  TempFolder dir;
  Reports reports;
  {
    SettingsStore store;
    store.open(dir.path(), reports.sink());
    EXPECT_TRUE(store.has_file());
    store.set_int("CurrentLevel", 7);
    store.set_string("characterName", "Grumlet Fiery");
    store.set_int("Grumlet Fiery", 1);
    store.set_string("Grumlet Fiery", "now a text");  // the other kind replaces the value
    // The smallest int has to be computed, because 2147483648 alone does not fit in an int.
    store.set_int("HighScore", -2147483647 - 1);
    store.end_frame();
  }  // closing flushes
  // Keys come out in byte order, not in the order they were set. Capitals sort before small
  // letters, so characterName is last.
  EXPECT_EQ(dir.read("settings.json"),
            "{\"CurrentLevel\":7,\"Grumlet Fiery\":\"now a text\",\"HighScore\":-2147483648,"
            "\"characterName\":\"Grumlet Fiery\"}\n");

  SettingsStore again;
  again.open(dir.path(), reports.sink());
  EXPECT_EQ(again.get_int("CurrentLevel"), 7);
  EXPECT_EQ(again.get_string("characterName"), "Grumlet Fiery");
  EXPECT_EQ(again.get_string("Grumlet Fiery"), "now a text");
  EXPECT_EQ(again.get_int("HighScore"), -2147483647 - 1);
  // A missing key reads as 0 or as an empty text, which could also be stored values, so has_key is
  // what tells the two apart.
  EXPECT_FALSE(again.has_key("Rate"));
  EXPECT_EQ(again.get_int("Rate"), 0);
  EXPECT_EQ(again.get_string("Rate"), "");
  EXPECT_TRUE(reports.all().empty());
}

TEST(SettingsStore, WritesOnlyAtTheEndOfAFrameThatChangedSomething) {
  TempFolder dir;
  SettingsStore store;
  store.open(dir.path());
  store.set_int("Rate", 1);
  EXPECT_FALSE(dir.exists("settings.json")) << "written before the frame ended";
  // No end_frame came before this, so flush itself has to hand over the pending change and wait
  // until it is on disk.
  store.flush();
  EXPECT_EQ(store.files_written(), 1);

  store.set_int("Rate", 1);  // the same value again
  // An empty text under a new key is a change, so the flush below writes a second time.
  store.set_string("characterName", "");
  store.set_string("characterName", "");
  store.flush();
  EXPECT_EQ(store.files_written(), 2);
  store.flush();
  EXPECT_EQ(store.files_written(), 2) << "a frame without changes wrote the file";

  // A burst of frames ends with the last state on disk.
  for (int i = 0; i < 200; ++i) {
    store.set_int("HighScore", i);
    store.end_frame();
  }
  store.flush();
  // Only an upper bound of one write per frame holds for any timing, since the writer may fold
  // several frames into one. The last state must be on disk either way.
  EXPECT_LE(store.files_written(), 2 + 200);
  EXPECT_EQ(dir.read("settings.json"), "{\"HighScore\":199,\"Rate\":1,\"characterName\":\"\"}\n");
}

TEST(SettingsStore, PlatformFunctionsUseTheCurrentStore) {
  SettingsStore mine;
  // This store was never opened, so the platform functions are checked against values in memory
  // alone.
  engine::set_current_settings(&mine);
  settings::set_int("CurrentLevelEasy", 4);
  settings::set_string("characterName", "Grumlet Cono");
  EXPECT_EQ(mine.get_int("CurrentLevelEasy"), 4);
  EXPECT_EQ(settings::get_string("characterName"), "Grumlet Cono");
  EXPECT_TRUE(settings::has_key("CurrentLevelEasy"));
  // The store is a local, so the global pointer has to be reset before it is destroyed, or later
  // tests would reach a dead object.
  engine::set_current_settings(nullptr);
  EXPECT_FALSE(settings::has_key("CurrentLevelEasy")) << "the process store saw another store's values";
}

struct CorruptCase {
  // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  const char* place;  // what the report names after the file
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CorruptCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptSettings : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptSettings, IsKeptAsideReportedOnceAndTheStoreStartsEmpty) {
  const CorruptCase& c = GetParam();
  TempFolder dir;
  dir.write("settings.json", c.text);
  Reports reports;
  SettingsStore store;
  store.open(dir.path(), reports.sink());

  EXPECT_TRUE(store.values().empty());
  EXPECT_EQ(dir.read("settings.json.corrupt"), c.text) << "the broken file was not kept as it was";
  auto lines = reports.all();
  // ASSERT ends the test here, since lines[0] does not exist in an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(dir.file("settings.json") + c.place), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("settings.json.corrupt"), std::string::npos) << lines[0];

  // The game goes on and saves a good file again.
  store.set_int("CurrentLevel", 2);
  store.flush();
  EXPECT_EQ(dir.read("settings.json"), "{\"CurrentLevel\":2}\n");
  // The new save must leave the kept copy alone and add no second report.
  EXPECT_EQ(dir.read("settings.json.corrupt"), c.text);
  EXPECT_EQ(reports.all().size(), 1u);
}

// Places are line and column, both from 1. In cut_short the second line holds a space and six
// characters, so the text ends before column 8. In beyond_double the number starts at column 30.
// In too_deep the object is level 1 and the first bracket stands at column 7, so the 128th
// bracket, at column 134, opens level 129.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptSettings,
    ::testing::Values(CorruptCase{"cut_short", "{\"CurrentLevel\": 3,\n \"Rate\"", ":2:8: bad JSON"},
                      CorruptCase{"empty", "", ":1:1: bad JSON"},
                      CorruptCase{"binary", "\x01\x02garbage", ":1:1: bad JSON"},
                      CorruptCase{"not_an_object", "[1, 2]", ": expected an object"},
                      // Beyond a double: this used to abort every start.
                      CorruptCase{"beyond_double", "{\"Rate\": 1, \"HighGoldScore\": 2e50000}",
                                  ":1:30: bad JSON: number overflow parsing '2e50000'"},
                      CorruptCase{"too_deep",
                                  "{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                  "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                                  ":1:134: bad JSON: nested deeper than 128 levels"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SettingsStore, AValueOfTheWrongKindIsKeptAsideAndEveryOtherKeyKeepsItsValue) {
  TempFolder dir;
  const std::string text =
      "{\"CurrentLevel\": 7, \"HighScore\": 2.5, \"HighGoldScore\": 250000.0, \"a/b\": true,\n"
      " \"Big\": 2147483648, \"k\\u0000\": null, \"characterName\": \"Grumlet Cono\"}";
  dir.write("settings.json", text);
  Reports reports;
  {
    SettingsStore store;
    store.open(dir.path(), reports.sink());
    EXPECT_EQ(store.get_int("CurrentLevel"), 7);
    EXPECT_EQ(store.get_int("HighGoldScore"), 250000)
        << "an integral number written as a double is the integer";
    EXPECT_EQ(store.get_string("characterName"), "Grumlet Cono");
    EXPECT_FALSE(store.has_key("HighScore"));
    EXPECT_EQ(store.values().size(), 3u);
    EXPECT_EQ(dir.read("settings.json.corrupt"), text) << "the file as it was is kept aside";
    auto lines = reports.all();
    ASSERT_EQ(lines.size(), 1u);
    const std::string f = dir.file("settings.json");
    // All refused values share one line, in key order and not in file order. Keys are written as
    // JSON Pointers, where a slash inside a key becomes ~1, and the NUL in the last key is shown
    // escaped.
    EXPECT_EQ(lines[0],
              "settings: " + f + ": /Big: integer out of the 32-bit range; " + f +
                  ": /HighScore: expected a 32-bit integer or a text, got 2.5; " + f +
                  ": /a~1b: expected a 32-bit integer or a text, got true; " + f +
                  ": /k\\u0000: expected a 32-bit integer or a text, got null; the file is kept aside as " +
                  dir.file("settings.json.corrupt") + " and every other key keeps its value");
    // Nothing was set since open, yet the file is rewritten, because it still holds the refused
    // keys.
    store.end_frame();
    store.flush();
    EXPECT_EQ(dir.read("settings.json"),
              "{\"CurrentLevel\":7,\"HighGoldScore\":250000,\"characterName\":\"Grumlet Cono\"}\n");
  }
  // The next start finds a good file: nothing more to report or keep aside.
  SettingsStore again;
  again.open(dir.path(), reports.sink());
  EXPECT_EQ(again.values().size(), 3u);
  EXPECT_EQ(reports.all().size(), 1u);
  EXPECT_FALSE(dir.exists("settings.json.corrupt.1"));
}

TEST(SettingsStore, AValueOfTheOtherKindThanItsReadIsReportedAndTheFileKeptAside) {
  // The file alone cannot tell that "1500" is wrong: the read of an integer
  // gold balance can. Until then the text stays, so nothing is lost on a whim.
  TempFolder dir;
  const std::string text =
      "{\"CurrentLevel\": 7, \"HighGoldScore\": \"1500\", \"characterName\": 3, \"note\": \"x\"}";
  dir.write("settings.json", text);
  Reports reports;
  SettingsStore store;
  store.open(dir.path(), reports.sink());
  EXPECT_TRUE(reports.all().empty()) << "every value is a 32-bit integer or a text";
  // This replaces the text from the file and makes the key the game's own, so the integer read
  // below gives 0 without a report or a copy.
  store.set_string("note", "y");
  EXPECT_EQ(store.get_int("note"), 0) << "a key the game wrote itself is no bad input";
  EXPECT_FALSE(dir.exists("settings.json.corrupt"));

  EXPECT_EQ(store.get_int("HighGoldScore"), 0);
  EXPECT_EQ(store.get_string("characterName"), "");
  // A second read of the same key must not add a second report.
  EXPECT_EQ(store.get_int("HighGoldScore"), 0);
  EXPECT_EQ(store.get_int("CurrentLevel"), 7) << "every other key keeps its value";
  // The copy still has "x" for note although the store holds "y" by now, so it has to come from
  // the text as read and not from the current values.
  EXPECT_EQ(dir.read("settings.json.corrupt"), text) << "the file as it was read is kept aside";
  EXPECT_FALSE(dir.exists("settings.json.corrupt.1")) << "one copy of one file";
  const std::string f = dir.file("settings.json");
  // The first mismatch makes the copy and names it. The second finds the copy made, so its line
  // leaves that part out.
  EXPECT_EQ(
      reports.all(),
      (std::vector<std::string>{
          "settings: " + f +
              ": /HighGoldScore: expected a 32-bit integer, got \"1500\"; the file is kept "
              "aside as " +
              dir.file("settings.json.corrupt") + " and every other key keeps its value",
          "settings: " + f + ": /characterName: expected a text, got 3; every other key keeps its value"}));
  store.set_int("HighGoldScore", 50);
  store.flush();
  // characterName is missing because the mismatched read dropped it, while HighGoldScore is back
  // with the value set since.
  EXPECT_EQ(dir.read("settings.json"), "{\"CurrentLevel\":7,\"HighGoldScore\":50,\"note\":\"y\"}\n");
}

TEST(SettingsStore, ASecondBrokenFileNeverOverwritesTheFirstKeptAside) {
  TempFolder dir;
  Reports reports;
  const char* texts[] = {"{\"CurrentLevel\": 3,", "{\"CurrentLevel\": 4,", "{\"HighScore\": 1.5}"};
  // Each round is a new start with a new store. The third text is valid JSON with a refused value,
  // and it has to take the next free name just like the two that do not parse.
  for (const char* t : texts) {
    dir.write("settings.json", t);
    SettingsStore store;
    store.open(dir.path(), reports.sink());
  }
  EXPECT_EQ(dir.read("settings.json.corrupt"), texts[0]);
  EXPECT_EQ(dir.read("settings.json.corrupt.1"), texts[1]);
  EXPECT_EQ(dir.read("settings.json.corrupt.2"), texts[2]);
  auto lines = reports.all();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("kept aside as " + dir.file("settings.json.corrupt.1")), std::string::npos)
      << lines[1];
}

TEST(SettingsStore, WhatIsNotASmallRegularFileIsMovedAsideAtOnce) {
  struct Case {
    const char* name;
    // Runs in a fresh folder where the path does not exist yet. An ASSERT inside needs a void
    // return type and leaves only the lambda, not the test.
    std::function<void(const std::string& path)> make;
    const char* why;
  } cases[] = {
      {"an endless device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
       "a character device, not a file"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a FIFO, not a file"},
      {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
       "a folder, not a file"},
      {"a huge valid file",
       [](const std::string& p) {
         // 2 << 20 is 2097152 characters, twice the limit of 1 MiB. The JSON is valid, so its size
         // alone must get it refused.
         std::ofstream(p) << "{\"characterName\": \"" << std::string(2 << 20, 'x')
                          << "\", \"CurrentLevel\": 9}";
       },
       "larger than the limit of 1 MiB"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    c.make(dir.file("settings.json"));
    Reports reports;
    SettingsStore store;
    // Reading to the end would never finish on the device, and a plain blocking open of the FIFO
    // would wait for a writer, so the kind has to be checked first.
    store.open(dir.path(), reports.sink());
    EXPECT_TRUE(store.values().empty()) << c.name;
    auto lines = reports.all();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], "settings: cannot read " + dir.file("settings.json") + ": " + c.why +
                            "; kept aside as " + dir.file("settings.json.corrupt") +
                            ", starting with empty settings");
    // Moving the old entry aside frees the name, so a save can put a regular file there.
    store.set_int("CurrentLevel", 2);
    store.flush();
    EXPECT_EQ(dir.read("settings.json"), "{\"CurrentLevel\":2}\n") << c.name;
  }
}

TEST(SettingsStore, AFolderThatCannotBeCreatedIsReportedOnceAndTheGameGoesOnInMemory) {
  TempFolder dir;
  dir.write("plain-file", "x");
  Reports reports;
  SettingsStore store;
  // A path below a regular file cannot be created even by root, so the test does not depend on who
  // runs it.
  store.open(dir.file("plain-file") + "/grumlet-run", reports.sink());
  EXPECT_FALSE(store.has_file());
  for (int i = 0; i < 3; ++i) {
    store.set_int("CurrentLevel", i + 1);
    store.flush();
  }
  EXPECT_EQ(store.get_int("CurrentLevel"), 3);
  auto lines = reports.all();
  ASSERT_EQ(lines.size(), 1u);
  // Three flushes without a folder still give one line, which must name the folder and say where
  // the values now live.
  EXPECT_NE(lines[0].find("plain-file/grumlet-run"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("in memory"), std::string::npos) << lines[0];
}

TEST(SettingsStore, AFolderThatRefusesWritesIsReportedOnceAndTheGameGoesOnInMemory) {
  // /proc/self is a folder that no one, not even root, can create files in.
  Reports reports;
  SettingsStore store;
  store.open("/proc/self", reports.sink());
  for (int i = 0; i < 3; ++i) {
    store.set_int("CurrentLevel", i + 1);
    store.flush();
  }
  EXPECT_EQ(store.get_int("CurrentLevel"), 3);
  EXPECT_EQ(store.files_written(), 0);
  auto lines = reports.all();
  ASSERT_EQ(lines.size(), 1u);
  // The report names the temporary file, because the store writes that first and fails before
  // settings.json is touched.
  EXPECT_NE(lines[0].find("/proc/self/settings.json.tmp."), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("in memory"), std::string::npos) << lines[0];
}

TEST(SettingsStore, TemporaryFilesOfKilledWritersAreRemovedAndLiveOnesKept) {
  TempFolder dir;
  // The child exits at once through _exit, which skips the exit handlers inherited from the test
  // program. Waiting for it also reaps it, since a zombie would still hold its pid.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a pid that is surely gone
  const std::string dead = "settings.json.tmp." + std::to_string(child);
  // The parent of the test process is still running, so its pid stands for a live writer whose
  // half-written file must stay.
  const std::string live = "settings.json.tmp." + std::to_string(::getppid());
  dir.write(dead, "{\"half");
  dir.write(live, "{\"being written");
  SettingsStore store;
  store.open(dir.path());
  EXPECT_FALSE(dir.exists(dead));
  EXPECT_TRUE(dir.exists(live));
}

TEST(SettingsStore, DefaultFolderFollowsXdgDataHome) {
  // Copied into strings, because setenv may invalidate what getenv returned. Unset and empty both
  // end up as an empty string here.
  std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(engine::default_data_folder(), "/data/grumlet-run");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME counts as not set, so the folder under HOME is used.
  EXPECT_EQ(engine::default_data_folder(), "/home/player/.local/share/grumlet-run");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::default_data_folder(), "/home/player/.local/share/grumlet-run");
  // The checks above are EXPECTs, so a failure still reaches this restore and later tests see the
  // old environment. An empty saved value means unset.
  if (old_xdg.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
  if (old_home.empty())
    ::unsetenv("HOME");
  else
    ::setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
