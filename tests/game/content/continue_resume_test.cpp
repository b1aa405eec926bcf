// A paid continue resumes the run where the character can live: after a death
// at any row of any wall template, at the slowest and the fastest level the
// template is drawn on, the character runs on for half a second without a
// swipe. (Fifteen units past a death at the first of two rows 14 to 16 units
// apart is inside or right in front of the second.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/level/wall.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr float kWallAt = 40;  // where the template stands, in front of the start at z = 0

// The front faces (world z) of a template's rows: its deadly parts grouped by
// their forward offset from the root, once placed at kWallAt.
void collect_fronts(const Transform& node, float z, std::map<int, float>& fronts) {
  for (int i = 0; i < node.child_count(); ++i) {
    const Transform& child = *node.child(i);
    const float cz = z + child.local_position().z;
    collect_fronts(child, cz, fronts);
    const GameObject& part = child.game_object();
    if (!part.compare_tag("BarrierCube") && !part.compare_tag("deathWall")) continue;
    if (!part.get_component<BoxCollider>()) continue;
    const float front = cz - child.local_scale().z / 2;
    const int key = static_cast<int>(std::lround(cz * 100));
    auto [it, fresh] = fronts.emplace(key, front);
    if (!fresh) it->second = std::min(it->second, front);
  }
}

std::vector<float> row_fronts(const TemplateRef& t) {
  std::map<int, float> fronts;
  collect_fronts(t.root()->transform(), kWallAt, fronts);
  std::vector<float> out;
  for (auto& [key, front] : fronts) out.push_back(front);
  return out;
}

using TemplateCase = content_test::WallTemplateCase;

class ContinueResume : public ::testing::TestWithParam<TemplateCase> {};

// Dies in the home lane at the front face of the row whose front is `front`
// (a deadly block there, as a row's own block would be), pays for a continue
// and runs on. Returns whether it still lives half a second into the run.
::testing::AssertionResult continue_lives(const TemplateCase& c, int level, float front) {
  ContentWorld w;
  PlayerController::Mode = c.hard;
  w.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", level);
  w.store("HighGoldScore", 1000);
  if (!w.load()) return ::testing::AssertionFailure() << "no scene";
  w.step();
  w.clear_level();
  scene::instantiate(TemplateRef{c.path}, {0, 0, kWallAt}, Quat{});
  GameObject* block = w.object("Block", {-0.5f, 1.55f, front + 0.5f});
  block->set_tag("BarrierCube");
  w.box(block, {c.hard ? 1.0f : 2.0f, 3, 1});
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  w.player().transform().set_position({-0.5f, w.player_pos().y, front - 6});
  for (int frame = 0; frame < 60 && !GameController::IsGameOver; ++frame) w.step();
  if (!GameController::IsGameOver) return ::testing::AssertionFailure() << "never died at the row";
  const float died = w.player_pos().z;
  scene::destroy(block);
  w.step();
  w.click("/Canvas/DeathUI/ContinueGold");
  for (int frame = 0; frame < 60 * 4 && (GameController::IsGameOver || !w.pc().enabled()); ++frame) w.step();
  if (GameController::IsGameOver) return ::testing::AssertionFailure() << "the continue never came";
  const float resumed = w.player_pos().z;
  w.step(30);
  if (GameController::IsGameOver)
    return ::testing::AssertionFailure() << "died at z " << w.player_pos().z << " after resuming at "
                                         << resumed << " (death at " << died << ")";
  return ::testing::AssertionSuccess();
}

TEST_P(ContinueResume, LivesHalfASecondAfterAContinueAtEveryRow) {
  const TemplateCase& c = GetParam();
  ContentWorld keep_alive;  // serves the template while worlds come and go
  ASSERT_TRUE(keep_alive.load());
  const TemplateRef t{c.path};
  const Wall& wall = *t.root()->get_component<Wall>();
  const std::vector<int> levels{std::max(1, wall.minLevel + 1), std::min(wall.maxLevel - 1, 300)};
  const std::vector<float> fronts = row_fronts(t);
  for (int level : levels)
    for (float front : fronts)
      EXPECT_TRUE(continue_lives(c, level, front)) << "level " << level << ", row at " << front;
}

std::string case_name(const ::testing::TestParamInfo<TemplateCase>& info) {
  std::string name = info.param.path.substr(info.param.path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Templates, ContinueResume, ::testing::ValuesIn(content_test::wall_template_cases()),
                         case_name);

}  // namespace
