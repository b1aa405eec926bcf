// Under the super boot the character passes every wall: each "BarrierCube" it
// runs into carries it on and clear of the block, so it never stands wedged
// inside a wall, at the game's frame time or at the longest frame there is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/wall.h"
#include "game/pickups/super_boot.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr float kWallAt = 40;
constexpr float kPast = 45;  // beyond the far end of every template

using BootCase = content_test::WallTemplateCase;

class SuperBootWalls : public ::testing::TestWithParam<BootCase> {};

// Runs the boosted character in lanes across the floor into one copy of the
// template: it gets past the template.
TEST_P(SuperBootWalls, TheBoostedCharacterIsNeverWedgedInAWall) {
  const BootCase& c = GetParam();
  const std::vector<float> lanes = c.hard ? std::vector<float>{-3.5f, -1.5f, -0.5f, 0.5f, 2.5f, 3.5f}
                                          : std::vector<float>{-2.5f, -0.5f, 1.5f};
  for (float dt : {1.0f / 60, 1.0f / 3})
    for (float lane : lanes) {
      ContentWorld w;
      w.set_frame_dt(dt);
      PlayerController::Mode = c.hard;
      w.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", 40);
      ASSERT_TRUE(w.load());
      w.step();
      w.clear_level();
      scene::instantiate(TemplateRef{c.path}, {0, 0, kWallAt}, Quat{});
      w.click("/Canvas/StartUI/StartButton");
      w.step();
      w.player().transform().set_position({lane, w.player_pos().y, kWallAt - 20});
      // The boost as the pickup gives it, for as long as the run takes.
      SuperBoot::SuperBootIsActive = true;
      w.pc().PlayerSpeed = 3 * game_test::get<float>(w.pc(), "_playerSpeed");
      // Three seconds of physics (a long frame runs at most eight steps): far
      // more than the boost needs to pass any template, even slowed by a beam.
      const int frames = static_cast<int>(std::ceil(3.0f / std::min(dt, 8 * ContentWorld::kStep)));
      for (int frame = 0; frame < frames && w.player_pos().z < kWallAt + kPast; ++frame) w.step();
      EXPECT_FALSE(GameController::IsGameOver);
      EXPECT_GE(w.player_pos().z, kWallAt + kPast)
          << "dt " << dt << " lane " << lane << ": held at " << w.player_pos().z;
    }
}

std::string case_name(const ::testing::TestParamInfo<BootCase>& info) {
  std::string name = info.param.path.substr(info.param.path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Templates, SuperBootWalls, ::testing::ValuesIn(content_test::wall_template_cases()),
                         case_name);

}  // namespace
