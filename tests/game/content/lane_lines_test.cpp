// The lane lines run along the whole floor in both modes, on normal and bonus
// levels alike, and lie between the lanes of the mode that is played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/assets/assets_dir.h"
#include "engine/gather/voxel_model.h"
#include "platform/render.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

struct Lines {
  // The range starts inside out, so the first voxel replaces both ends. A model without voxels
  // keeps from_z at 1e9 and fails the check against the floor's start.
  float from_z = 1e9f, to_z = -1e9f;
  std::set<float> xs;  // world x of each line, to 0.01
};

// Where a line set's model lies in the world.
Lines lines_of(const GameObject& o) {
  const MeshRenderer* r = o.get_component<MeshRenderer>();
  auto read = engine::read_voxel_model(engine::assets_dir() + "/" + r->mesh());
  EXPECT_TRUE(read) << read.error().text();
  // The function returns a value, so it cannot use ASSERT to leave early. A failed read is
  // recorded above and goes on with an empty model, never calling value() on an error.
  const engine::VoxelModel m = read ? read.value() : engine::VoxelModel{};
  Lines out;
  const float s = m.voxel_size;
  for (const engine::VoxelNode& n : m.nodes)
    for (const engine::Voxel& v : n.voxels) {
      // The voxel's low corner in model space: node offset plus grid index, times the voxel size.
      // With size 0.5, offset 1 and x 3 it lies at (1 + 3) * 0.5 = 2.
      const Vec3 lo = (n.offset + Vec3{float(v.x), float(v.y), float(v.z)}) * s;
      const Vec3 a = o.transform().transform_point(lo + Vec3{s / 2, 0, 0});
      const Vec3 b = o.transform().transform_point(lo + Vec3{s / 2, 0, s});
      // Both ends go into the minimum and the maximum, so the range holds even if the object's
      // transform turns z around.
      out.from_z = std::min({out.from_z, a.z, b.z});
      out.to_z = std::max({out.to_z, a.z, b.z});
      // Rounding merges the voxels of one line into one entry: -1.4999 and -1.5001 both become
      // -1.5. Without it float noise would break the exact comparison of sets.
      out.xs.insert(std::round(a.x * 100) / 100);
    }
  return out;
}

struct LinesCase {
  bool hard;
  int level;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
  *os << (c.hard ? "Hard" : "Easy") << " level " << c.level;
}

class LaneLinesAlong : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LaneLinesAlong, TheWholeFloorBetweenTheLanes) {
  const LinesCase c = GetParam();
  ContentWorld w;
  w.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", c.level);
  ASSERT_TRUE(w.load());
  w.step();
  // The level is stored under the hard mode's key before the load, but the mode itself is switched
  // by the button, so the swap of line sets is tested on a scene already loaded.
  if (c.hard) {
    w.click("/Canvas/StartUI/ModeButton");
    w.step();
  }
  ASSERT_EQ(PlayerController::Mode, c.hard);
  GameObject& shown = w.find(c.hard ? "/Floor/Hard Lanes" : "/Floor/Easy Lanes");
  GameObject& hidden = w.find(c.hard ? "/Floor/Easy Lanes" : "/Floor/Hard Lanes");
  EXPECT_TRUE(shown.active_in_hierarchy());
  EXPECT_FALSE(hidden.active_in_hierarchy());

  const Transform& floor = w.find("/Floor").transform();
  // The floor's position is its centre and its scale the full length: at z 100 with scale 220 it
  // runs from -10 to 210.
  const float start = floor.position().z - floor.local_scale().z / 2,
              end = floor.position().z + floor.local_scale().z / 2;
  const Lines l = lines_of(shown);
  EXPECT_LE(l.from_z, start + 0.5f) << "from the floor's start";
  EXPECT_GE(l.to_z, end - 0.5f) << "to its end";
  EXPECT_LE(l.to_z, end + 0.5f) << "and no further";
  // Hard lines are 1 apart, easy ones 2. In both modes the home lane at x -0.5 lies midway between
  // two of them: -1 and 0, or -1.5 and 0.5.
  const std::set<float> between =
      c.hard ? std::set<float>{-3, -2, -1, 0, 1, 2, 3} : std::set<float>{-1.5f, 0.5f};
  EXPECT_EQ(l.xs, between);
  EXPECT_GT(shown.transform().position().y, floor.position().y + floor.local_scale().y / 2)
      << "on the floor's top";
}

// Levels 5 and 11 are the bonus levels here (level % 6 == 5); 1 and 40 are normal ones, early and
// late.
INSTANTIATE_TEST_SUITE_P(Levels, LaneLinesAlong,
                         ::testing::Values(LinesCase{false, 1}, LinesCase{false, 5}, LinesCase{false, 40},
                                           LinesCase{true, 1}, LinesCase{true, 11}, LinesCase{true, 40}),
                         [](const ::testing::TestParamInfo<LinesCase>& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy") + "_level" +
                                  std::to_string(test.param.level);
                         });

}  // namespace
