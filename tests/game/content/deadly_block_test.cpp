// A solid block kills the character in every lane of both modes, running into
// it on the floor or while coming down from a jump: the physics stop leaves a
// little sideways drift, which must not count as being pushed off the lanes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

struct BlockCase {
  bool hard;
  float lane;
  float ahead;  // how far ahead of the take-off the block stands; 0: no jump
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << (c.hard ? "Hard" : "Easy") << " lane " << c.lane << (c.ahead > 0 ? " landing" : " running");
}

class DeadlyBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DeadlyBlock, KillsInItsLane) {
  const BlockCase c = GetParam();
  ContentWorld w;
  PlayerController::Mode = c.hard;
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  w.click("/Canvas/StartUI/StartButton");
  w.step(5);
  const Vec3 start = w.player_pos();
  w.player().transform().set_position({c.lane, start.y, start.z});
  w.step(5);
  ASSERT_FLOAT_EQ(w.player_pos().x, c.lane);

  // One lane wide, taller than any jump: the wall blocks of the templates.
  const float width = c.hard ? 1.0f : 2.0f;
  float block_z = w.player_pos().z + 20;
  if (c.ahead > 0) {
    w.swipe(Swipe::Up);
    block_z = w.player_pos().z + c.ahead;
  }
  GameObject* block = w.object("Block", {c.lane, 1.55f, block_z});
  block->set_tag("BarrierCube");
  w.box(block, {width, 3, 1});

  for (int frame = 0; frame < 120 && !GameController::IsGameOver; ++frame) {
    w.step();
    ASSERT_LT(w.player_pos().z, block_z) << "passed the block in lane " << w.player_pos().x;
  }
  EXPECT_TRUE(GameController::IsGameOver) << "the block kills";
  // Dead, the character is no longer snapped to its lane centre: the hit may
  // have nudged it a hair, but it stays in its lane.
  w.step(10);
  EXPECT_NEAR(w.player_pos().x, c.lane, 0.05f) << "still in its lane";
}

std::vector<BlockCase> block_cases() {
  std::vector<BlockCase> cases;
  for (float ahead : {0.0f, 12.0f, 18.0f, 21.0f, 24.0f, 27.0f}) {
    for (int lane = 0; lane < 8; ++lane) cases.push_back({true, -3.5f + static_cast<float>(lane), ahead});
    for (float lane : {-2.5f, -0.5f, 1.5f}) cases.push_back({false, lane, ahead});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Lanes, DeadlyBlock, ::testing::ValuesIn(block_cases()),
                         [](const ::testing::TestParamInfo<BlockCase>& test) {
                           const BlockCase& c = test.param;
                           std::string lane = std::to_string(static_cast<int>((c.lane + 3.5f) * 2));
                           return std::string(c.hard ? "Hard" : "Easy") + "_x" + lane +
                                  (c.ahead > 0 ? "_landing" + std::to_string(static_cast<int>(c.ahead))
                                               : "_running");
                         });

}  // namespace
