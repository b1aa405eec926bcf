// The hazard templates in the shipped levels: a long run of level advances
// leaves nothing behind (a fire emitter's projectiles, at the scene root, go
// with their emitter), and each hazard enters each mode's pool at its level.

#include <gtest/gtest.h>

#include <functional>

#include "game/hazards/fire_cube.h"
#include "game/hazards/fire_cubes.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

template <class T>
int count_components() {
  int n = 0;
  std::function<void(const Transform&)> walk = [&](const Transform& t) {
    n += t.game_object().get_component<T>() != nullptr;
    for (int i = 0; i < t.child_count(); ++i) walk(*t.child(i));
  };
  for (GameObject* o : scene::root_objects()) walk(o->transform());
  return n;
}

TEST(HazardLevels, ALongRunOfLevelsLeavesNoProjectilesOrOtherObjectsBehind) {
  ContentWorld w;
  PlayerController::Mode = true;
  w.store("CurrentLevel", 40);
  ASSERT_TRUE(w.load());
  w.step();
  // Roots that are neither a wall nor a projectile: the scene's own objects and
  // the star and background holders, the same number on every level (the
  // power-up holder comes and goes with the level's power-ups).
  auto other_roots = [] {
    int n = 0;
    for (GameObject* o : scene::root_objects())
      n += !o->get_component<Wall>() && !o->get_component<fireCubes>() && o->name() != "PowerUpsParent";
    return n;
  };
  const int scene_roots = other_roots();
  int emitters_seen = 0;
  for (int level = 40; level < 100; ++level) {
    if (level % 6 == 5) continue;  // bonus levels hold no walls
    GameController::GlobalCurLevel = level;
    w.map().createMap();
    w.step(2);  // start hooks fill the pools; the cleared level is reclaimed
    const int emitters = count_components<FireCube>();
    emitters_seen += emitters;
    ASSERT_EQ(count_components<fireCubes>(), 2 * FireCube::kPoolSize * emitters) << "level " << level;
    ASSERT_EQ(other_roots(), scene_roots) << "level " << level;
  }
  EXPECT_GT(emitters_seen, 0) << "the run met fire emitters";
}

}  // namespace
