// The statics registry, the seeded random source and the log buffer.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log_buffer.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/test_world.h"

namespace {
// These are globals because the registry is given their addresses and writes through them on
// reset. Start values other than zero, such as 3 and 1.5, tell a true restore from mere clearing.
int g_lives = 3;
float g_speed = 1.5f;
bool g_flag = false;
std::string g_name = "Grumlet";
Vec3 g_spot{1, 2, 3};
}  // namespace

TEST(Statics, ResetWritesProgramStartValuesBackEvenAfterReRegistration) {
  engine::Registry reg;
  auto register_all = [&] {
    reg.add_static("T.lives", &g_lives);
    reg.add_static("T.speed", &g_speed);
    reg.add_static("T.flag", &g_flag);
    reg.add_static("T.name", &g_name);
    reg.add_static("T.spot", &g_spot);
  };
  register_all();
  g_lives = 0, g_speed = 9, g_flag = true, g_name = "Other", g_spot = {};
  register_all();  // a later fixture registers again: the start values stay the first ones
  ASSERT_EQ(reg.statics().size(), 5u);
  // The live field still reads 0, so registering again did not write to it. Had the second call
  // taken 0 as the start value, the reset below would leave 0 instead of 3.
  EXPECT_EQ(std::get<int>(reg.find_static("T.lives")->current()), 0);
  reg.reset_statics();
  EXPECT_EQ(g_lives, 3);
  EXPECT_EQ(g_speed, 1.5f);
  EXPECT_FALSE(g_flag);
  EXPECT_EQ(g_name, "Grumlet");
  EXPECT_EQ(g_spot, (Vec3{1, 2, 3}));
  EXPECT_EQ(reg.find_static("T.nothing"), nullptr);

  // While this object lives a failed check throws CheckFailure, which the next expectation
  // catches.
  engine::ScopedThrowingChecks checks;
  int other = 0;
  EXPECT_THROW(reg.add_static("T.lives", &other), engine::CheckFailure) << "one name, two fields";
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  engine::RandomSource a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.next_u32();
    EXPECT_EQ(x, b.next_u32());
    // `|=` does not short-circuit, so c draws in each round and stays level with a and b. Single
    // draws from two seeds may coincide; one difference in 100 is enough.
    differs |= x != c.next_u32();
  }
  EXPECT_TRUE(differs);

  engine::RandomSource r(1);
  std::set<int> seen;
  // The five values are -2, -1, 0, 1 and 2. With 2000 draws an even source practically never
  // misses one, and the fixed seed makes the outcome the same on each run.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range_int(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = r.range_float(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    ASSERT_LT(r.inside_unit_sphere().length_squared(), 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u) << "every value of [min, max) comes up";
  // An empty or reversed range gives back its lower argument: (4, 4) gives 4 and (5, 2) gives 5.
  EXPECT_EQ(r.range_int(4, 4), 4);
  EXPECT_EQ(r.range_int(5, 2), 5);
  // The width of this range, 2^32 - 1, does not fit in an int, so computing it in signed
  // arithmetic would overflow.
  EXPECT_EQ(r.range_int(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

TEST(Random, DrawsArePinnedSoReplaysMatchOnEveryStandardLibrary) {
  // Our own algorithm: these numbers may change only on purpose.
  engine::seed_random(TestWorld::kSeed);
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(rng::range_int(0, 100));
  EXPECT_EQ(draws, (std::vector<int>{19, 7, 52, 65, 25}));
  // This draw follows the five integers from the same seeding, so adding, dropping or reordering
  // draws above changes its value.
  EXPECT_FLOAT_EQ(rng::range_float(0, 1), 0.0715953186f);
}

TEST(Log, LinesAreKeptUntilTaken) {
  // The echo switch and the buffer are shared by the whole program: older lines are cleared first,
  // and the echo is turned on again at the end for later tests.
  engine::set_log_echo(false);
  engine::clear_log();
  log_line("first");
  log_line("second");
  // Peeking leaves the lines in place, so the take that follows still finds both. Taking empties
  // the buffer.
  EXPECT_EQ(engine::peek_log_lines().size(), 2u);
  EXPECT_EQ(engine::take_log_lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(engine::take_log_lines().empty());
  engine::set_log_echo(true);
}
