// Counts in content that make the game build things (meteors of a shower,
// stars, walls and star runs of a level, power-ups placed on every level) have
// limits: a file over one is refused with its file and place, one at the limit
// loads. Without them a single number in a template stalls the game for minutes
// or eats its memory.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/hazards/meteor_shower_spawner.h"
#include "game/level/map_creator.h"
#include "support/scene_test_world.h"

namespace {

struct CountCase {
  const char* name;
  std::string type;
  std::string field;
  std::string at_limit, over_limit;  // the field's JSON value
  std::string refusal;               // after "<file>: /objects/0/components/0/<field>: "
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.type << "." << c.field; }

std::string list_of(std::size_t n) {
  std::string s = "[";
  for (std::size_t i = 0; i < n; ++i) s += (i ? ", " : "") + std::string("\"prefabs/p.json\"");
  return s + "]";
}

class ContentCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ContentCounts, AboveTheLimitIsRefusedWithFileAndPlace) {
  const CountCase& c = GetParam();
  TempAssets files;
  files.write("prefabs/p.json", R"({"name": "P"})");
  SceneTestWorld w;
  auto scene = [&](const std::string& value) {
    files.write("scenes/S.json",
                R"({"objects": [{"name": "Holder", "active": false, "components": [{"type": ")" + c.type +
                    R"(", ")" + c.field + R"(": )" + value + "}]}]}");
    return w.loader().load_now("S");
  };
  EXPECT_TRUE(scene(c.at_limit)) << "at the limit";
  auto refused = scene(c.over_limit);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(),
            files.dir() + "/scenes/S.json: /objects/0/components/0/" + c.field + ": " + c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ContentCounts,
    ::testing::Values(CountCase{"Meteors", "MeteorShowerSpawner", "maxCount", "200", "100000",
                                "must be at most 200 (the limit), got 100000"},
                      CountCase{"Stars", "MapCreator", "StarsCount", "1000", "1001",
                                "must be at most 1000 (the limit), got 1001"},
                      CountCase{"Walls", "MapCreator", "wallsCaunt", "100", "5000",
                                "must be at most 100 (the limit), got 5000"},
                      CountCase{"StarRuns", "MapCreator", "maksSerialCount", "100", "2147483647",
                                "must be at most 100 (the limit), got 2147483647"},
                      CountCase{"PowerUps", "MapCreator", "PowerUps", list_of(32), list_of(33),
                                "holds 33 entries, more than 32 (the limit)"}),
    [](const auto& test) { return std::string(test.param.name); });

static_assert(MeteorShowerSpawner::kMaxCountLimit == 200 && MapCreator::kStarsCountLimit == 1000);

}  // namespace
