// The wall templates of both modes: their level ranges give every level from 1
// to 60 a choice of at least three walls (six on the first ten), every part that stops the character
// kills it, and every template can be passed by the character's own moves at
// the speeds of the levels it is drawn on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random_source.h"
#include "game/level/wall.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

const Wall& wall_of(const TemplateRef& t) {
  const Wall* wall = t.root() ? t.root()->get_component<Wall>() : nullptr;
  if (!wall) throw std::runtime_error(t.path + " has no Wall");
  return *wall;
}

// The level generator draws a template at level L of the current mode when
// minLevel < L < maxLevel (both exclusive) and L is above minLevel. Counted by
// the current mode's level alone, so the other mode's counter cannot be what
// makes up the three.
TEST(WallTemplates, EveryLevelOfEachModeDrawsFromAtLeastThree) {
  ContentWorld keep_alive;  // template trees live as long as a world serves them
  ASSERT_TRUE(keep_alive.load());
  const auto& hard = keep_alive.map().walls;
  const auto& easy = keep_alive.map().walls3;
  EXPECT_GE(hard.size(), 12u);
  EXPECT_GE(easy.size(), 8u);
  for (const auto* list : {&hard, &easy}) {
    for (int level = 1; level <= 60; ++level) {
      int count = 0;
      for (const TemplateRef& t : *list) count += wall_of(t).minLevel < level && level < wall_of(t).maxLevel;
      EXPECT_GE(count, 3) << (list == &hard ? "Hard" : "Easy") << " level " << level;
    }
  }
  // A new player meets variety: the first ten levels draw from six or more.
  for (const auto* list : {&hard, &easy}) {
    for (int level = 1; level <= 10; ++level) {
      int count = 0;
      for (const TemplateRef& t : *list) count += wall_of(t).minLevel < level && level < wall_of(t).maxLevel;
      EXPECT_GE(count, 6) << (list == &hard ? "Hard" : "Easy") << " level " << level;
    }
  }
  // Harder walls come later: the first level's pool is a strict subset.
  for (const auto* list : {&hard, &easy}) {
    int first = 0;
    for (const TemplateRef& t : *list) first += wall_of(t).minLevel < 1;
    EXPECT_LT(first, static_cast<int>(list->size()) / 2);
  }
}

// Every solid part is deadly: a collider that is neither tagged "BarrierCube"
// nor "deathWall" would stop the character without ending the run.
// A light loose body (a dynamic one of a quarter of the character's mass or
// less, such as a small figure) is knocked aside and stops nobody.
bool loose(const GameObject& o) {
  const Rigidbody* rb = o.get_component<Rigidbody>();
  return rb && !rb->is_kinematic() && rb->mass() <= 0.25f;
}

void expect_solid_parts_kill(const GameObject& o, const std::string& where) {
  for (const auto& c : o.components()) {
    auto* col = dynamic_cast<const Collider*>(c.get());
    if (col && !col->is_trigger() && !loose(o)) {
      EXPECT_TRUE(o.tag() == "BarrierCube" || o.tag() == "deathWall") << where << "/" << o.name();
    }
  }
  const Transform& t = o.transform();
  for (int i = 0; i < t.child_count(); ++i) expect_solid_parts_kill(t.child(i)->game_object(), where);
}

TEST(WallTemplates, SolidPartsAreDeadly) {
  ContentWorld keep_alive;
  ASSERT_TRUE(keep_alive.load());
  for (const auto* list : {&keep_alive.map().walls, &keep_alive.map().walls3}) {
    for (const TemplateRef& t : *list) {
      ASSERT_NE(t.root(), nullptr) << t.path;
      int solid = 0;
      for (int i = 0; i < t.root()->transform().child_count(); ++i)
        solid += t.root()->transform().child(i)->game_object().compare_tag("BarrierCube");
      EXPECT_GT(solid, 0) << t.path;
      expect_solid_parts_kill(*t.root(), t.path);
    }
  }
}

// --- passing a template ---------------------------------------------------

// A row of a template: its deadly blocks at one forward offset.
struct Row {
  float front = 0, back = 0;  // world z of the row's faces, once placed
};

// What the character does for one row: the lane to be on, then at most one
// vertical move `distance` units before the row's front face.
struct Move {
  enum Kind { Run, Jump, Crouch } kind = Run;
  float lane = 0;
  float distance = 0;
};

constexpr float kHalf = 0.45f;  // half the character's depth at full size
constexpr float kWallAt = 30;   // where the template is placed, in front of the start at z = 0

// Whether a part turns about its own x axis (or hangs under one that does):
// its depth along the run is then the circle it sweeps.
bool rolls(const GameObject& o, const Transform& root) {
  for (const Transform* t = &o.transform(); t && t != &root; t = t->parent())
    for (const auto& c : t->game_object().components())
      if (std::string_view(c->type_name()) == "WallMoveRotationX") return true;
  return false;
}

// Moving parts: anything but the wall's range, meshes and colliders.
bool has_moving_parts(const GameObject& o) {
  for (const auto& c : o.components()) {
    const std::string_view type = c->type_name();
    if (type != "Wall" && type != "MeshRenderer" && type != "BoxCollider" && type != "SphereCollider")
      return true;
  }
  const Transform& t = o.transform();
  for (int i = 0; i < t.child_count(); ++i)
    if (has_moving_parts(t.child(i)->game_object())) return true;
  return false;
}

// The forward offset of a part from the template's root (rest poses are not
// turned, so offsets add up).
float offset_z(const Transform& part, const Transform& root) {
  float z = 0;
  for (const Transform* t = &part; t && t != &root; t = t->parent()) z += t->local_position().z;
  return z;
}

void collect_rows(const Transform& node, const Transform& root, float z, std::map<int, Row>& rows) {
  for (int i = 0; i < node.child_count(); ++i) {
    const Transform& child = *node.child(i);
    const GameObject& part = child.game_object();
    collect_rows(child, root, z, rows);
    if (!part.compare_tag("BarrierCube") && !part.compare_tag("deathWall")) continue;
    const Vec3 s = child.local_scale();
    const float cz = offset_z(child, root);
    const float half = rolls(part, root) ? std::max(s.y, s.z) / 2 : s.z / 2;
    Row& r = rows[static_cast<int>(std::lround(cz * 100))];
    const bool fresh = r.front == 0 && r.back == 0;
    r.front = fresh ? z + cz - half : std::min(r.front, z + cz - half);
    r.back = fresh ? z + cz + half : std::max(r.back, z + cz + half);
  }
}

std::vector<Row> rows_of(const TemplateRef& t, float z) {
  std::map<int, Row> rows;  // by forward offset in hundredths
  collect_rows(t.root()->transform(), t.root()->transform(), z, rows);
  std::vector<Row> out;
  for (auto& [key, r] : rows) out.push_back(r);
  return out;
}

// The far end of everything in a template that can act on the character
// (deadly parts, trigger zones), as a forward offset from its root.
float reach_of(const Transform& node, const Transform& root) {
  float far = 0;
  for (int i = 0; i < node.child_count(); ++i) {
    const Transform& child = *node.child(i);
    far = std::max(far, reach_of(child, root));
    if (child.game_object().get_component<Collider>())
      far = std::max(far, offset_z(child, root) + child.local_scale().z / 2);
  }
  return far;
}

enum class Outcome { Passed, Died, Stuck };

// Runs the character at the speed of `level` into one copy of `tmpl` (the
// scene's own walls cleared away) and plays `plan`, one move per row, for rows
// 0..last. Passed: alive and past row `last`.
// Each attempt plays in `w`, loaded with the Game scene, from a new world's start
// (ContentWorld::restart): the scene is built again from the file as read once,
// its templates are not.
// A moving template is placed `phase` frames before the run starts, so its
// parts meet the character at another point of their motion.
// With `then`, a second template stands one shortest spacing (50) behind the
// first, and the plan covers the rows of both.
constexpr float kThenGap = 50;
Outcome attempt(ContentWorld& w, bool hard, int level, const TemplateRef& tmpl, const std::vector<Move>& plan,
                size_t last, int phase = 0, const TemplateRef* then = nullptr) {
  w.restart();
  PlayerController::Mode = hard;
  w.store(hard ? "CurrentLevel" : "CurrentLevelEasy", level);
  if (!w.reload()) return Outcome::Stuck;
  w.step();
  w.clear_level();
  // The phase also varies the draws of the template's own start (where a
  // creature stands, how a rock is thrown).
  engine::seed_random(1000 + static_cast<uint64_t>(phase));
  scene::instantiate(tmpl, {0, 0, kWallAt}, Quat{});
  std::vector<Row> rows = rows_of(tmpl, kWallAt);
  // Past the last row is not yet past a moving template: its zones reach on.
  float beyond = kWallAt + reach_of(tmpl.root()->transform(), tmpl.root()->transform()) + kHalf;
  if (then) {
    scene::instantiate(*then, {0, 0, kWallAt + kThenGap}, Quat{});
    for (const Row& r : rows_of(*then, kWallAt + kThenGap)) rows.push_back(r);
    beyond = std::max(
        beyond, kWallAt + kThenGap + reach_of(then->root()->transform(), then->root()->transform()) + kHalf);
  }
  w.step(phase);
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  // The run at the level's speed, as after a respawn.
  game_test::set<float>(w.pc(), "PlayerSpeed", game_test::get<float>(w.pc(), "_playerSpeed"));

  std::vector<bool> vertical_done(rows.size(), false);
  for (int frame = 0; frame < 60 * 8; ++frame) {
    if (GameController::IsGameOver) return Outcome::Died;
    const Vec3 p = w.player_pos();
    if (p.y < -1) return Outcome::Died;
    size_t row = 0;
    while (row < rows.size() && p.z - kHalf > rows[row].back) ++row;
    if (row > last && (last + 1 < rows.size() || p.z > beyond)) return Outcome::Passed;
    if (row >= rows.size()) {
      w.swiping() ? w.swipe_frame() : w.step();
      continue;
    }
    const Move& m = plan[row];
    if (!w.swiping()) {
      if (std::fabs(p.x - m.lane) > 0.01f) {
        w.begin_swipe(m.lane > p.x ? Swipe::Right : Swipe::Left);
      } else if (m.kind != Move::Run && !vertical_done[row] &&
                 rows[row].front - (p.z + kHalf) <= m.distance) {
        vertical_done[row] = true;
        w.begin_swipe(m.kind == Move::Jump ? Swipe::Up : Swipe::Down);
      }
    }
    if (w.swiping())
      w.swipe_frame();
    else
      w.step();
  }
  return Outcome::Stuck;
}

// A small search, row by row: every lane with no vertical move, then with a
// crouch and with a jump at a few distances before the row. A row's move is
// kept when the character gets past that row alive with the earlier rows'
// moves replayed; a dead end backs up to the row before.
bool solve(ContentWorld& w, bool hard, int level, const TemplateRef& tmpl, std::vector<Move>& plan,
           size_t row, size_t rows, std::string& trace, int phase, const TemplateRef* then = nullptr) {
  if (row == rows) return true;
  std::vector<float> lanes;
  if (hard)
    for (int i = 0; i < 8; ++i) lanes.push_back(-3.5f + i);
  else
    lanes = {-2.5f, -0.5f, 1.5f};
  // Nearest lanes first, from where the previous row left the character.
  const float from = row == 0 ? -0.5f : plan[row - 1].lane;
  std::stable_sort(lanes.begin(), lanes.end(),
                   [&](float a, float b) { return std::fabs(a - from) < std::fabs(b - from); });
  std::vector<Move> options;
  for (float lane : lanes) options.push_back({Move::Run, lane, 0});
  for (float d : {1.f, 3.f, 6.f, 9.f})
    for (float lane : lanes) options.push_back({Move::Crouch, lane, d});
  for (float d : {1.f, 3.f, 5.f, 8.f, 11.f, 14.f})
    for (float lane : lanes) options.push_back({Move::Jump, lane, d});
  plan.resize(rows);
  for (const Move& m : options) {
    plan[row] = m;
    if (attempt(w, hard, level, tmpl, plan, row, phase, then) != Outcome::Passed) continue;
    const char* kind = m.kind == Move::Run ? "run" : m.kind == Move::Jump ? "jump" : "crouch";
    const std::string here = " row " + std::to_string(row) + ": " + kind + " in lane " +
                             std::to_string(m.lane) + " at " + std::to_string(m.distance);
    if (solve(w, hard, level, tmpl, plan, row + 1, rows, trace, phase, then)) {
      trace = here + trace;
      return true;
    }
  }
  return false;
}

// The search plays all its attempts in one world: a run after a restart must be
// frame for frame the run of a new world. A spinner and a step aside, so that
// moving parts, contacts, swipes and the physics steps all take part; the
// first run leaves a finger down and the clock far on, as an attempt may.
std::vector<std::string> windmill_run(ContentWorld& w) {
  w.store("CurrentLevel", 10);
  PlayerController::Mode = true;
  w.step();
  std::vector<std::string> frames;  // the level drawn, then the character frame by frame
  for (GameObject* o : scene::root_objects())
    if (o->get_component<Wall>()) frames.push_back(o->name());
  w.clear_level();
  scene::instantiate(TemplateRef{"prefabs/hazards/windmill.json"}, {0, 0, kWallAt}, Quat{});
  w.step(7);
  w.click("/Canvas/StartUI/StartButton");
  for (int frame = 0; frame < 150 && !GameController::IsGameOver; ++frame) {
    if (frame == 20) w.begin_swipe(Swipe::Right);
    w.swiping() ? w.swipe_frame() : w.step();
    const Vec3 p = w.player_pos();
    frames.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
  }
  frames.push_back(GameController::IsGameOver ? "died" : "alive");
  return frames;
}

TEST(WallTemplates, ARestartedWorldPlaysAsANewOne) {
  std::vector<std::string> restarted;
  {
    ContentWorld w;
    ASSERT_TRUE(w.load());
    windmill_run(w);
    w.begin_swipe(Swipe::Left);
    w.swipe_frame();
    w.swipe_frame();  // a finger down, far to the left
    w.step(100);
    w.restart();
    ASSERT_TRUE(w.reload());
    restarted = windmill_run(w);
  }
  ContentWorld fresh;
  ASSERT_TRUE(fresh.load());
  const std::vector<std::string> expected = windmill_run(fresh);
  ASSERT_GT(expected.size(), 30u);
  EXPECT_EQ(restarted, expected);
}

// The search only means something if a wrong move is seen to kill.
TEST(WallTemplates, WrongMovesDie) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  struct Case {
    const char* path;
    bool hard;
    Move move;
  };
  const Case cases[] = {
      {"prefabs/walls/low_bar.json", true, {Move::Run, -0.5f, 0}},
      {"prefabs/walls/low_bar.json", true, {Move::Crouch, -0.5f, 3}},
      {"prefabs/walls/high_bar.json", true, {Move::Jump, -0.5f, 3}},
      {"prefabs/walls/gap_left.json", true, {Move::Run, 0.5f, 0}},
      {"prefabs/walls3/easy_gap_right.json", false, {Move::Jump, -0.5f, 3}},
      // No pad under the character: the tall wall stops it.
      {"prefabs/hazards/riser_launch.json", true, {Move::Run, -0.5f, 0}},
      {"prefabs/hazards/easy_riser_launch.json", false, {Move::Run, -0.5f, 0}},
      // Past the gate's lane without its button: the gate stays shut.
      {"prefabs/hazards/button_gate.json", true, {Move::Run, 1.5f, 0}},
      {"prefabs/hazards/easy_button_gate.json", false, {Move::Run, -0.5f, 0}},
      // Under the blade.
      {"prefabs/hazards/windmill.json", true, {Move::Run, -0.5f, 0}},
      {"prefabs/hazards/easy_windmill.json", false, {Move::Run, -0.5f, 0}},
      {"prefabs/hazards/log_roller.json", true, {Move::Run, -0.5f, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(attempt(w, c.hard, 1, TemplateRef{c.path}, {c.move}, 0), Outcome::Died) << c.path;
}

// A spinner leaves a lane that its blade never reaches, whenever the
// character comes: the way round it does not depend on the blade's timing.
TEST(WallTemplates, SpinnersLeaveALaneFreeAtEveryPointOfTheirTurn) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  struct Case {
    const char* path;
    bool hard;
    float lane;
    int level;
  };
  const Case cases[] = {
      {"prefabs/hazards/windmill.json", true, 2.5f, 10},
      {"prefabs/hazards/windmill.json", true, -2.5f, 300},
      {"prefabs/hazards/easy_windmill.json", false, 1.5f, 11},
      {"prefabs/hazards/easy_windmill.json", false, 1.5f, 300},
  };
  for (const Case& c : cases)
    for (int phase = 0; phase < 72; phase += 8)  // 1.2 s: the blade's half turn
      EXPECT_EQ(attempt(w, c.hard, c.level, TemplateRef{c.path}, {{Move::Run, c.lane, 0}}, 0, phase),
                Outcome::Passed)
          << c.path << " lane " << c.lane << " level " << c.level << " after " << phase << " frames";
}

// A hazard that launches, slows, pulls or throws the character leaves it able
// to pass the next wall at the shortest spacing, at the slowest and fastest
// level the hazard meets.
struct FollowedHazard {
  const char* hazard;
  const char* then;
  bool hard;
  bool fastest;
};

void PrintTo(const FollowedHazard& c, std::ostream* os) {
  *os << c.hazard << " then " << c.then << (c.fastest ? " (fastest)" : " (slowest)");
}

class PushingHazard : public ::testing::TestWithParam<FollowedHazard> {};

TEST_P(PushingHazard, LeavesTheNextWallPassable) {
  const FollowedHazard& c = GetParam();
  ContentWorld w;  // serves the templates, and every attempt plays in it
  ASSERT_TRUE(w.load());
  const TemplateRef hazard{c.hazard}, then{c.then};
  const Wall& wall = wall_of(hazard);
  const size_t rows = rows_of(hazard, 0).size() + rows_of(then, 0).size();
  const int level = c.fastest ? std::min(wall.maxLevel - 1, 300) : wall.minLevel + 1;
  std::vector<Move> plan;
  std::string trace;
  EXPECT_TRUE(solve(w, c.hard, level, hazard, plan, 0, rows, trace, 0, &then))
      << c.hazard << " then " << c.then << " at level " << level;
  RecordProperty("solution", trace);
}

std::vector<FollowedHazard> followed_hazards() {
  const FollowedHazard pairs[] = {
      {"prefabs/hazards/riser_launch.json", "prefabs/walls/gap_right.json", true, false},
      {"prefabs/hazards/easy_riser_launch.json", "prefabs/walls3/easy_gap_left.json", false, false},
      {"prefabs/hazards/beam_alley.json", "prefabs/walls/low_bar.json", true, false},
      {"prefabs/hazards/easy_beam_alley.json", "prefabs/walls3/easy_low_bar.json", false, false},
      {"prefabs/hazards/dino_pen.json", "prefabs/walls/gap_middle.json", true, false},
      {"prefabs/hazards/easy_dino_pen.json", "prefabs/walls3/easy_gap_right.json", false, false},
  };
  std::vector<FollowedHazard> out;
  for (FollowedHazard p : pairs)
    for (bool fastest : {false, true}) {
      p.fastest = fastest;
      out.push_back(p);
    }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Hazards, PushingHazard, ::testing::ValuesIn(followed_hazards()),
                         [](const ::testing::TestParamInfo<FollowedHazard>& test) {
                           std::string name = test.param.hazard;
                           name = name.substr(name.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           return name + (test.param.fastest ? "_fastest" : "_slowest");
                         });

struct Passage {
  std::string path;
  bool hard;
  int level;
  int phase = 0;  // frames the template moves before the run starts
};

std::vector<Passage> passages() {
  std::vector<Passage> out;
  ContentWorld keep_alive;
  if (!keep_alive.load()) return out;
  for (bool hard : {true, false}) {
    for (const TemplateRef& t : hard ? keep_alive.map().walls : keep_alive.map().walls3) {
      const Wall& wall = wall_of(t);
      // The slowest and the fastest run the template meets (levels past 300
      // run at 50 units per second and more: the walls are tested up to there).
      // A moving template is met at several points of its motion (spinners
      // turn half a circle in 1.2 seconds).
      const std::vector<int> phases =
          has_moving_parts(*t.root()) ? std::vector<int>{0, 11, 23, 37} : std::vector<int>{0};
      for (int phase : phases) {
        out.push_back({t.path, hard, wall.minLevel + 1, phase});
        out.push_back({t.path, hard, std::min(wall.maxLevel - 1, 300), phase});
      }
    }
  }
  return out;
}

void PrintTo(const Passage& p, std::ostream* os) {
  *os << p.path << (p.hard ? " (Hard" : " (Easy") << " level " << p.level << ", phase " << p.phase << ")";
}

class Passable : public ::testing::TestWithParam<Passage> {};

TEST_P(Passable, ByTheCharactersOwnMoves) {
  const Passage& p = GetParam();
  ContentWorld w;  // serves the template, and every attempt plays in it
  ASSERT_TRUE(w.load());
  const TemplateRef tmpl{p.path};
  const size_t rows = rows_of(tmpl, 0).size();
  ASSERT_GT(rows, 0u);
  std::vector<Move> plan;
  std::string trace;
  EXPECT_TRUE(solve(w, p.hard, p.level, tmpl, plan, 0, rows, trace, p.phase))
      << p.path << " cannot be passed at level " << p.level << " after " << p.phase << " frames";
  RecordProperty("solution", trace);
}

INSTANTIATE_TEST_SUITE_P(Templates, Passable, ::testing::ValuesIn(passages()),
                         [](const ::testing::TestParamInfo<Passage>& test) {
                           std::string name = test.param.path.substr(test.param.path.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           return name + "_level" + std::to_string(test.param.level) +
                                  (test.param.phase ? "_phase" + std::to_string(test.param.phase) : "");
                         });

}  // namespace
