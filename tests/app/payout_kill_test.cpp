// The game killed (SIGKILL) right after it paid for a continue with gold or
// granted the free gold: the stored gold is the total before or after, never
// lost or half written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "engine/services/settings_file.h"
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
  auto status = engine::parse_settings(data.read("settings.json"), "settings.json", values);
  if (!status) ADD_FAILURE() << "broken settings file: " << status.error().text();
  auto it = values.find("HighGoldScore");
  return it == values.end() ? -1 : std::get<int>(it->second);
}

// The frame (counted from the script's start) by which a run started at frame
// 60 with `seed` has hit a wall, or 0 when it does not within 20 seconds.
long long death_frame(const TempFolder& data, int seed) {
  std::string script = "wait 60\nclick /Canvas/StartUI/StartButton\n";
  for (int i = 0; i < 120; ++i) script += "wait 10\ndump\n";
  data.write("find.play", script);
  data.write("settings.json", engine::settings_to_text({{"currentlevel", 1}}));  // the tutorial was done
  GameRun run = run_game({"--headless", "--scene", "Game", "--seed", std::to_string(seed), "--data-dir",
                          data.path(), "--ad-fill", "never", "--script", data.file("find.play")});
  size_t start = 0, nl;
  for (long long frame = 70; (nl = run.out.find('\n', start)) != std::string::npos; frame += 10) {
    if (nlohmann::json::parse(run.out.substr(start, nl - start))["statics"]["GameController.IsGameOver"]
            .get<bool>())
      return frame;
    start = nl + 1;
  }
  return 0;
}

struct Payout {
  const char* name;
  const char* script;  // pays, then dumps once a frame for five frames; DEATH: frames to a death
  int before, after;
  const char* paid_flag;  // a static that the dump shows set once the payout ran
};

void PrintTo(const Payout& p, std::ostream* os) { *os << p.name; }

class PayoutKill : public ::testing::TestWithParam<Payout> {};

TEST_P(PayoutKill, LeavesTheGoldBeforeOrAfterThePayout) {
  const Payout& c = GetParam();
  // A seed whose level 1 runs the character into a wall, and when.
  int seed = 1;
  long long death = 0;
  {
    TempFolder probe;
    while (seed < 20 && (death = death_frame(probe, seed)) == 0) ++seed;
  }
  ASSERT_GT(death, 0) << "no seed runs into a wall";
  std::string pay = c.script;
  if (auto at = pay.find("DEATH"); at != std::string::npos)
    pay.replace(at, 5, std::to_string(death + 20 - 60));
  for (int nth : {1, 2, 3, 5}) {
    SCOPED_TRACE(std::string(c.name) + ", killed after dump " + std::to_string(nth));
    // The gold of earlier runs, on disk before the game starts (and the
    // tutorial done, so the run goes on to the first wall).
    TempFolder data;
    data.write("settings.json", engine::settings_to_text({{"HighGoldScore", c.before}, {"currentlevel", 1}}));
    std::string script = pay;
    for (int i = 0; i < 5; ++i) script += "dump\nwait 1\n";
    script += "wait 100000\n";
    data.write("pay.play", script);
    std::string line = kill_after_dump({"--headless", "--scene", "Game", "--seed", std::to_string(seed),
                                        "--data-dir", data.path(), "--script", data.file("pay.play")},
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
    ::testing::Values(Payout{"gold continue",
                             "wait 60\nclick /Canvas/StartUI/StartButton\nwait DEATH\n"
                             "click /Canvas/DeathUI/ContinueGold\n",
                             200, 50, "PlayerController.GoldFlag"},
                      Payout{"free gold", "wait 100\nclick /Canvas/StartUI/FreeGold\nad complete\nwait 1\n",
                             200, 250, "Tz_GoogleAdmob.popUpFreeGold"}),
    [](const auto& test) { return std::string(test.param.name[0] == 'g' ? "GoldContinue" : "FreeGold"); });

}  // namespace
