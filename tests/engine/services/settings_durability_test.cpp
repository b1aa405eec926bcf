// A game killed at any moment leaves a settings file that holds one whole state.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/services/settings_file.h"
#include "engine/services/settings_store.h"
#include "support/temp_folder.h"

namespace {

// The child: every frame writes one counter into three keys of two kinds, so a
// file that mixes two frames, or half of one, is easy to see.
[[noreturn]] void write_frames_forever(const std::string& folder) {
  engine::SettingsStore store;
  store.open(folder, [](const std::string&) {});
  int n = store.get_int("a");
  for (;;) {
    ++n;
    store.set_int("a", n);
    store.set_string("b", std::to_string(n));
    store.set_int("c", n);
    store.end_frame();
    if (n % 16 == 0) ::usleep(200);  // sometimes idle, as a frame would be
  }
}

TEST(SettingsDurability, AKillAtAnyMomentLeavesAWholeOldOrNewState) {
  TempFolder dir;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 15000);
  int last = 0;
  int kills_with_a_file = 0;
  for (int round = 0; round < 120; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_frames_forever(dir.path());
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

    if (!dir.exists("settings.json")) {
      ASSERT_EQ(last, 0) << "round " << round << ": the file vanished";
      continue;
    }
    ++kills_with_a_file;
    std::string text = dir.read("settings.json");
    engine::SettingsMap values;
    auto read = engine::parse_settings(text, "settings.json", values);
    ASSERT_TRUE(read) << "round " << round << ": broken file: " << read.error().text() << "\n" << text;
    ASSERT_EQ(values.size(), 3u) << text;
    int a = std::get<int>(values.at("a"));
    EXPECT_EQ(std::get<std::string>(values.at("b")), std::to_string(a)) << "a mixed state: " << text;
    EXPECT_EQ(std::get<int>(values.at("c")), a) << "a mixed state: " << text;
    EXPECT_GE(a, last) << "round " << round << ": an older state came back";
    last = a;
  }
  EXPECT_GT(kills_with_a_file, 60);
  EXPECT_GT(last, 100) << "too few frames were written for the kills to mean much";
}

}  // namespace
