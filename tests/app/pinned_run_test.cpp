// The pinned run: one scripted run of the real executable from a fixed seed,
// whose final state (the character, the walls, score and gold, the stored
// settings) must be the one recorded in tests/pinned/. The determinism tests
// prove that two runs agree with each other; this one proves that today's run
// agrees with the recorded one, so a change of behaviour cannot pass unseen.
//
// A change made on purpose re-records the state in the same commit, with the
// reason in the commit message:
//
//   GR_REPIN=1 ctest --test-dir build/test -R PinnedRun
//
// A failure names the first field that differs (in the order the state is
// written: frame, character, walls, statics, settings); the hash sums it up.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "support/dump_lines.h"
#include "support/temp_folder.h"

namespace {

using State = nlohmann::ordered_json;

const std::string kPinned = std::string(GR_SOURCE_DIR) + "/tests/pinned/";
constexpr const char* kSeed = "5";

// One field per number: "player.position[2]", "walls[3].name", "settings.HighScore".
void flatten(const std::string& field, const nlohmann::json& value, State& out) {
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      flatten(field + "[" + std::to_string(i) + "]", value[i], out);
  } else if (value.is_object()) {
    for (const auto& [key, v] : value.items()) flatten(field + "." + key, v, out);
  } else {
    out[field] = value;
  }
}

// What the run is pinned by, from the last dump.
State state_of(const nlohmann::json& dump) {
  State s;
  s["frame"] = dump["frame"];
  if (const auto* player = object_named(dump, "Player")) {
    flatten("player.position", (*player)["position"], s);
    flatten("player.rotation", (*player)["rotation"], s);
  }
  int wall = 0;
  for (const auto& o : dump["objects"]) {
    if (!o["components"].contains("Wall")) continue;
    const std::string field = "walls[" + std::to_string(wall++) + "]";
    s[field + ".name"] = o["name"];
    flatten(field + ".position", o["position"], s);
  }
  s["walls.count"] = wall;
  for (const auto& [name, value] : dump["statics"].items())
    if (name.rfind("ScoreController.", 0) == 0 || name.rfind("GameController.", 0) == 0)
      flatten("statics." + name, value, s);
  flatten("settings", dump["settings"], s);
  return s;
}

// FNV-1a, 64 bits, of the state as written: the one number the run comes to.
std::string hash_of(const State& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s.dump()) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

struct PinnedCase {
  const char* name;  // tests/pinned/NAME.play and NAME.json
};

void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }

class PinnedRun : public ::testing::TestWithParam<PinnedCase> {};

TEST_P(PinnedRun, EndsInTheRecordedState) {
  const std::string name = GetParam().name;
  TempFolder data;
  // Without adverts: the run must not depend on when an advert would load.
  GameRun run = run_game({"--headless", "--scene", "Game", "--seed", kSeed, "--data-dir", data.path(),
                          "--ad-fill", "never", "--script", kPinned + name + ".play"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto dumps = dumps_of(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out.substr(0, 400);

  // What the run is for, whatever its numbers: a level finished, then a death.
  const nlohmann::json& won = dumps[0];
  const auto* win = object_named(won, "WinUI");
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE((*win)["active"].get<bool>()) << "the first dump is on the win screen";
  EXPECT_FALSE(won["statics"]["GameController.IsGameOver"].get<bool>());
  EXPECT_TRUE(dumps[1]["statics"]["GameController.IsGameOver"].get<bool>()) << "the run ends in a death";

  const State now = state_of(dumps[1]);
  const std::string file = kPinned + name + ".json";
  if (const char* repin = std::getenv("GR_REPIN"); repin && std::string(repin) == "1") {
    State pinned;
    pinned["run"] = name + ".play, seed " + kSeed + ", --ad-fill never";
    pinned["hash"] = hash_of(now);
    pinned["state"] = now;
    std::ofstream(file) << pinned.dump(1) << "\n";
    std::printf("re-recorded %s (hash %s): commit it with the reason\n", file.c_str(), hash_of(now).c_str());
    return;
  }

  std::ifstream in(file);
  ASSERT_TRUE(in) << "no recorded state " << file << " (GR_REPIN=1 records it)";
  const State pinned = State::parse(in);
  const State& was = pinned["state"];
  ASSERT_EQ(hash_of(was), pinned["hash"].get<std::string>()) << file << ": the hash is not its state's";
  // The first field that differs, in the order the state was written.
  for (const auto& [field, value] : was.items()) {
    if (!now.contains(field)) {
      ADD_FAILURE() << "first differing field " << field << ": recorded " << value.dump() << ", now missing";
      break;
    }
    if (now[field] != value) {
      ADD_FAILURE() << "first differing field " << field << ": recorded " << value.dump() << ", now "
                    << now[field].dump();
      break;
    }
  }
  for (const auto& [field, value] : now.items())
    if (!was.contains(field)) {
      ADD_FAILURE() << "new field " << field << " = " << value.dump() << ", not recorded";
      break;
    }
  EXPECT_EQ(hash_of(now), pinned["hash"].get<std::string>())
      << "the run no longer ends in the recorded state; if that is meant, re-record it: "
         "GR_REPIN=1 ctest --test-dir build/test -R PinnedRun";
}

INSTANTIATE_TEST_SUITE_P(Runs, PinnedRun, ::testing::Values(PinnedCase{"bonus_then_death"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
