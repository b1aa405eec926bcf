// The scene's gravity and drag against the walls and the stars: a jump clears a
// low bar, cannot clear a full wall (or the gap walls would need no steering),
// reaches the highest star and lands before the next wall at the closest
// spacing, even at 50 units per second.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "game/level/wall.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

// The top of the highest deadly part of a template, in world y.
float top_of(const char* path) {
  const GameObject* root = TemplateRef{path}.root();
  float top = 0;
  for (int i = 0; i < root->transform().child_count(); ++i) {
    const Transform& t = root->transform().child(i)->game_object().transform();
    if (t.game_object().compare_tag("BarrierCube"))
      top = std::max(top, t.local_position().y + t.local_scale().y / 2);
  }
  return top;
}

struct JumpCase {
  bool hard;
  const char* low_bar;
  const char* full_wall;
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << (c.hard ? "Hard" : "Easy"); }

class Jump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jump, FitsTheWallsAndTheStars) {
  const JumpCase c = GetParam();
  ContentWorld w;
  PlayerController::Mode = c.hard;
  ASSERT_TRUE(w.load());
  w.step();
  const float bar = top_of(c.low_bar), full = top_of(c.full_wall);
  // The highest stars float at starMaxHeight + 0.5; the lowest point of their
  // trigger sphere is what the character's top must reach.
  const GameObject* star = w.map().Star.root();
  ASSERT_NE(star, nullptr);
  const float star_low = w.map().starMaxHeight + 0.5f -
                         star->get_component<SphereCollider>()->radius() * star->transform().local_scale().y;
  w.clear_level();
  w.click("/Canvas/StartUI/StartButton");
  w.step(10);
  game_test::set<float>(w.pc(), "PlayerSpeed", 50.0f);
  w.step(5);

  const float rest = w.player_pos().y, half = w.player().transform().local_scale().y / 2;
  const float floor_top = rest - half;
  w.swipe(Swipe::Up);
  // The body leaves the floor at the next physics step and lands some frames on.
  float apex = rest, took_off = 0, landed = 0;
  for (int frame = 0; frame < 300 && landed == 0; ++frame) {
    w.step();
    const Vec3 p = w.player_pos();
    apex = std::max(apex, p.y);
    if (took_off == 0 && p.y > rest + 0.01f) took_off = p.z;
    if (took_off != 0 && p.y <= rest + 0.01f) landed = p.z;
  }
  ASSERT_NE(landed, 0) << "the jump lands";
  const float air = landed - took_off;
  RecordProperty("apex_above_floor", std::to_string(apex - half - floor_top));
  RecordProperty("air_units_at_50", std::to_string(air));
  EXPECT_GT(apex - half, bar + 0.2f) << "clears a low bar with room";
  EXPECT_LT(apex - half, full) << "a full wall cannot be jumped";
  EXPECT_GT(apex + half, star_low) << "the top star is in reach";
  EXPECT_LT(air, 50 - 1) << "lands before the next wall at the closest spacing";
}

INSTANTIATE_TEST_SUITE_P(Modes, Jump,
                         ::testing::Values(JumpCase{true, "prefabs/walls/low_bar.json",
                                                    "prefabs/walls/gap_left.json"},
                                           JumpCase{false, "prefabs/walls3/easy_low_bar.json",
                                                    "prefabs/walls3/easy_gap_left.json"}),
                         [](const ::testing::TestParamInfo<JumpCase>& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy");
                         });

}  // namespace
