// The game killed (SIGKILL) right after it paid for a continue with gold or
// granted the free gold: the stored gold is the total before or after, never
// lost or half written.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_game.h"
#include "engine/app/settings_file.h"
#include "support/temp_folder.h"

namespace {

// Starts the game with `args`, reads its dump lines until the `nth` one (1
// based), kills it at once and returns that line ("" when the game ended first).
std::string kill_after_dump(const std::vector<std::string>& args, int nth) {
  int out[2];
  if (::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 2);
    ::close(out[0]);
    std::string program = game_program();
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string buffer, line;
  int seen = 0;
  char chunk[65536];
  while (seen < nth) {
    ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, size_t(n));
    size_t nl;
    while (seen < nth && (nl = buffer.find('\n')) != std::string::npos) {
      line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      ++seen;
    }
  }
  ::kill(pid, SIGKILL);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return seen == nth ? line : std::string();
}

int stored_gold(const TempFolder& data) {
  engine::SettingsMap values;
  auto error = engine::parse_settings(data.read("settings.json"), values);
  if (error) ADD_FAILURE() << "broken settings file: " << error->message;
  auto it = values.find("HighGoldScore");
  return it == values.end() ? -1 : std::get<int>(it->second);
}

struct Payout {
  const char* name;
  const char* script;  // pays, then dumps once a frame for five frames
  int before, after;
  const char* paid_flag;  // a static that the dump shows set once the payout ran
};

class PayoutKill : public ::testing::TestWithParam<Payout> {};

TEST_P(PayoutKill, LeavesTheGoldBeforeOrAfterThePayout) {
  const Payout& c = GetParam();
  for (int nth : {1, 2, 3, 5}) {
    SCOPED_TRACE(std::string(c.name) + ", killed after dump " + std::to_string(nth));
    TempFolder data;
    std::string script = c.script;
    for (int i = 0; i < 5; ++i) script += "dump\nwait 1\n";
    script += "wait 100000\n";
    data.write("pay.play", script);
    std::string line = kill_after_dump({"--headless", "--scene", "Game", "--seed", "2", "--data-dir", data.path(),
                                        "--script", data.file("pay.play")},
                                       nth);
    ASSERT_FALSE(line.empty()) << "the game ended before its dumps";
    nlohmann::json dump = nlohmann::json::parse(line);
    ASSERT_TRUE(dump["statics"][c.paid_flag].get<bool>()) << "the payout ran before the kill";
    int gold = stored_gold(data);
    EXPECT_TRUE(gold == c.before || gold == c.after) << gold;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Payouts, PayoutKill,
    ::testing::Values(
        // Seed 2 runs into the first wall of level 1 within 200 frames of the start.
        Payout{"gold continue",
               "store int HighGoldScore 200\nwait 60\nclick /Canvas/StartUI/StartButton\nwait 260\n"
               "click /Canvas/DeathUI/ContinueGold\n",
               200, 50, "PlayerController.GoldFlag"},
        Payout{"free gold",
               "store int HighGoldScore 200\nwait 100\nclick /Canvas/StartUI/FreeGold\nad complete\nwait 1\n",
               200, 250, "Tz_GoogleAdmob.popUpFreeGold"}),
    [](const auto& info) { return std::string(info.param.name[0] == 'g' ? "GoldContinue" : "FreeGold"); });

}  // namespace
