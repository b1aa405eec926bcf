// A death inside a hazard's reach leaves nothing of the hazard to touch the
// character afterwards: not while it waits on the start screen, and not when
// the next run starts (a fire emitter's projectiles in flight, for one, go
// back to their pool).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random_source.h"
#include "game/hazards/fire_cubes.h"
#include "game/level/wall.h"
#include "game/ui/ui_controller.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr float kHazardAt = 50;  // the shortest spacing: the first wall of a level past 30

struct HazardCase {
  std::string path;
  bool hard;
  int level;
};

void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.path << " level " << c.level; }

// The hazard templates of both modes, each at the first level it is drawn on.
std::vector<HazardCase> hazard_cases() {
  std::vector<HazardCase> out;
  ContentWorld keep_alive;
  if (!keep_alive.load()) return out;
  for (bool hard : {true, false})
    for (const TemplateRef& t : hard ? keep_alive.map().walls : keep_alive.map().walls3)
      if (t.path.find("/hazards/") != std::string::npos)
        out.push_back({t.path, hard, std::max(40, t.root()->get_component<Wall>()->minLevel + 1)});
  return out;
}

int projectiles_in_flight() {
  int n = 0;
  for (GameObject* o : scene::root_objects())
    if (auto* p = o->get_component<fireCubes>(); p && o->active_self()) ++n;
  return n;
}

// Runs the character in the home lane into the hazard, with a deadly block
// `before` units in front of the hazard's first row, so it dies where the
// hazard reaches.
class HazardRespawn : public ::testing::TestWithParam<HazardCase> {
 protected:
  void die_inside_the_hazard(ContentWorld& w, uint64_t seed, float before) {
    const HazardCase& c = GetParam();
    PlayerController::Mode = c.hard;
    w.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", c.level);
    ASSERT_TRUE(w.load());
    w.step();
    w.clear_level();
    engine::seed_random(seed);
    scene::instantiate(TemplateRef{c.path}, {0, 0, kHazardAt}, Quat{});
    GameObject* block = w.object("Block", {-0.5f, 1.55f, kHazardAt - before});
    block->set_tag("BarrierCube");
    w.box(block, {c.hard ? 1.0f : 2.0f, 3, 1});
    w.step();
    w.click("/Canvas/StartUI/StartButton");
    for (int frame = 0; frame < 60 * 6 && !GameController::IsGameOver; ++frame) w.step();
    ASSERT_TRUE(GameController::IsGameOver) << "died in the hazard";
    // Gone once it has killed: it must not be what stops the hazard's reach.
    scene::destroy(block);
  }
  void expect_the_next_run_starts_alive(ContentWorld& w);
};

TEST_P(HazardRespawn, TheNextRunStartsAlive) {
  // Each seed times the hazard's own draws (an emitter's shots, a creature's
  // place) differently against the respawn.
  // It dies just before the hazard's first row, or further into its reach.
  for (float before : {3.0f, 12.0f})
    for (uint64_t seed : {1, 2, 3, 4}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", death " + std::to_string(before) + " before it");
      ContentWorld w;
      die_inside_the_hazard(w, seed, before);
      if (HasFatalFailure()) return;
      expect_the_next_run_starts_alive(w);
    }
}

void HazardRespawn::expect_the_next_run_starts_alive(ContentWorld& w) {
  w.step_seconds(PlayerController::ReSpawnTime + 0.1f);
  ASSERT_TRUE(UIController::StartButtonActive) << "respawned at the start";
  for (int frame = 0; frame < 60 * 3; ++frame) {
    w.step();
    ASSERT_FALSE(GameController::IsGameOver) << "killed on the start screen " << frame << " frames after";
  }
  EXPECT_EQ(projectiles_in_flight(), 0);
  const float waiting = w.player_pos().z;
  w.click("/Canvas/StartUI/StartButton");
  w.step(20);
  EXPECT_FALSE(GameController::IsGameOver) << "PLAY starts a run, not the death screen";
  EXPECT_GT(w.player_pos().z, waiting + 5) << "the character runs";
}

std::string case_name(const ::testing::TestParamInfo<HazardCase>& info) {
  std::string name = info.param.path.substr(info.param.path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Templates, HazardRespawn, ::testing::ValuesIn(hazard_cases()), case_name);

// The pause menu's restart puts the character back while the emitter's
// projectiles are still flying toward the start: they are taken back at once.
TEST(HazardRestart, ProjectilesInFlightAreTakenBackByARestart) {
  ContentWorld w;
  w.store("CurrentLevelEasy", 40);
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  scene::instantiate(TemplateRef{"prefabs/hazards/easy_fire_gantry.json"}, {0, 0, kHazardAt}, Quat{});
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  // Into the emitter's zone, until it fires.
  for (int frame = 0; frame < 60 * 3 && projectiles_in_flight() == 0; ++frame) w.step();
  ASSERT_GT(projectiles_in_flight(), 0) << "the emitter fires";
  w.click("/Canvas/GameUI/PauseButton");
  w.step();
  w.click("/Canvas/PauseUI/RestartButton");
  w.step();
  EXPECT_EQ(projectiles_in_flight(), 0);
  EXPECT_FALSE(GameController::IsGameOver);
}

}  // namespace
