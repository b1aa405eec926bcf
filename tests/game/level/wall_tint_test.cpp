// The walls' tint: white while far, toward grey over the last 100 units, white
// again once the character has passed or gone far back; each wall on its own.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/level/wall.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "support/field_access.h"
#include "support/test_world.h"

using game_test::get;

namespace {

constexpr float kGrey = 80.0f / 255.0f;

class WallTint : public ::testing::Test {
 protected:
  void SetUp() override {
    player = w.object("Player");
    player->set_tag("Player");
    a = wall(1000);
    b = wall(1100);
    w.step();  // the walls' start
  }
  // A wall at z with two blocks and a hidden third one.
  GameObject* wall(float z) {
    GameObject* o = w.object("Wall");
    o->transform().set_position({0, 0, z});
    w.add<Wall>(o);
    for (const char* name : {"Block A", "Block B", "Hidden"}) {
      GameObject* block = w.object(name, o);
      w.add<MeshRenderer>(block)->set_color({0.2f, 0.3f, 0.4f, 1});
      if (std::string(name) == "Hidden") block->set_active(false);
    }
    return o;
  }
  // The character `d` units before wall a, one frame later.
  void at(float d) {
    player->transform().set_position({-0.5f, 0.5f, 1000 - d});
    w.step();
  }
  static Color colour(GameObject* wall, int child = 0) {
    return wall->transform().child(child)->game_object().get_component<MeshRenderer>()->get_color();
  }
  static float channel(GameObject* wall) { return colour(wall).r; }
  bool colorable(GameObject* wall) { return get<bool>(*wall->get_component<Wall>(), "_colorable"); }

  TestWorld w;
  GameObject* player = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(WallTint, StartsWhiteOnEveryActiveRendererAndOnlyThere) {
  EXPECT_EQ(colour(a, 0), (Color{1, 1, 1, 1}));
  EXPECT_EQ(colour(a, 1), (Color{1, 1, 1, 1}));
  EXPECT_EQ(colour(a, 2), (Color{0.2f, 0.3f, 0.4f, 1})) << "an inactive block is not the wall's";
  at(50);
  EXPECT_EQ(colour(a, 2), (Color{0.2f, 0.3f, 0.4f, 1}));
}

struct TintCase {
  float d;
  float channel;
};

void PrintTo(const TintCase& c, std::ostream* os) { *os << "distance " << c.d << ": channel " << c.channel; }

// A number as a test name can show it: 3.5 is 3_5, -0.1 is minus0_1.
std::string name_of(float v) {
  std::ostringstream os;
  os << v;
  std::string s = os.str();
  for (char& ch : s)
    if (ch == '.') ch = '_';
  return s[0] == '-' ? "minus" + s.substr(1) : s;
}

class WallTintAt : public WallTint, public ::testing::WithParamInterface<TintCase> {};

TEST_P(WallTintAt, FollowsTheDistanceInsideTheBand) {
  at(GetParam().d);
  EXPECT_NEAR(channel(a), GetParam().channel, 1e-4f) << GetParam().d;
  EXPECT_EQ(colour(a).g, colour(a).r);
  EXPECT_EQ(colour(a).a, 1);
  EXPECT_FLOAT_EQ(get<float>(*a->get_component<Wall>(), "_distance"), GetParam().d);
}

INSTANTIATE_TEST_SUITE_P(Distances, WallTintAt,
                         ::testing::Values(TintCase{249, 1}, TintCase{150, 1}, TintCase{100, 1},
                                           TintCase{50, kGrey + (1 - kGrey) * 0.5f},  // about 0.657
                                           TintCase{1, kGrey + (1 - kGrey) * 0.01f},
                                           TintCase{0.25f, kGrey + (1 - kGrey) * 0.0025f}),
                         [](const auto& test) { return "distance" + name_of(test.param.d); });

TEST_F(WallTint, FirstSeenBeyondTheBandItWaitsUntilWithin250) {
  at(255);
  EXPECT_FALSE(colorable(a));
  at(250);
  EXPECT_FALSE(colorable(a)) << "250 itself is outside";
  at(249);
  EXPECT_TRUE(colorable(a));
}

TEST_F(WallTint, KeepsItsGreyUntilTenUnitsPastThenTurnsWhite) {
  at(20);
  const float grey = channel(a);
  EXPECT_LT(grey, 0.5f);
  at(0);  // touching: outside the band, but not yet out of it
  EXPECT_FLOAT_EQ(channel(a), grey);
  EXPECT_TRUE(colorable(a));
  at(-10);
  EXPECT_FLOAT_EQ(channel(a), grey);
  at(-10.5f);
  EXPECT_FLOAT_EQ(channel(a), 1);
  EXPECT_FALSE(colorable(a));
}

TEST_F(WallTint, BetweenTheBandsEdgesTheColourHoldsAndFarBackItResets) {
  at(120);
  at(60);
  const float tinted = channel(a);
  at(255);  // a jump back to between 250 and 260: unchanged
  EXPECT_FLOAT_EQ(channel(a), tinted);
  at(260);
  EXPECT_FLOAT_EQ(channel(a), tinted);
  at(600);  // a respawn far back
  EXPECT_FLOAT_EQ(channel(a), 1);
  EXPECT_FALSE(colorable(a));
}

TEST_F(WallTint, EachWallFollowsItsOwnDistance) {
  at(50);  // wall b is 150 ahead
  EXPECT_NEAR(channel(a), kGrey + (1 - kGrey) * 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(channel(b), 1);
  EXPECT_TRUE(colorable(b));
  at(-60);  // b is 40 ahead, a is behind
  EXPECT_FLOAT_EQ(channel(a), 1);
  EXPECT_NEAR(channel(b), kGrey + (1 - kGrey) * 0.4f, 1e-4f);
}

}  // namespace
