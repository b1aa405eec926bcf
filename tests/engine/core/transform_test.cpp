// World placement through the parent chain, reparenting, and change counting.

#include <gtest/gtest.h>

#include "engine/core/engine_access.h"
#include "engine/core/world.h"
#include "support/test_world.h"

namespace {
// The tolerance is absolute and applied per axis. It absorbs the rounding that rotations bring in,
// where exact comparison would fail.
void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, WorldValuesComeThroughTheParentChainAndSettersInvertIt) {
  TestWorld w;
  GameObject* p = w.object("P");
  p->transform().set_local_position({10, 0, 0});
  p->transform().set_local_rotation(Quat::euler(0, 90, 0));
  p->transform().set_local_scale({2, 2, 2});
  GameObject* c = w.object("C", p);
  c->transform().set_local_position({0, 0, 1});
  // Yaw 90 turns forward (z) into +x; scale 2 doubles the offset.
  expect_near(c->transform().position(), {12, 0, 0});
  expect_near(c->transform().forward(), {1, 0, 0});
  expect_near(c->transform().lossy_scale(), {2, 2, 2});
  // The point lies one unit ahead of the child, which is at x = 12. The parent's scale makes that
  // two units and its yaw turns them to +x: 14.
  expect_near(c->transform().transform_point({0, 0, 1}), {14, 0, 0});

  // The setter takes a world position and undoes the parent: (10, 4, 0) less (10, 0, 0) is (0, 4,
  // 0), yaw leaves y alone, and halving for the scale gives (0, 2, 0).
  c->transform().set_position({10, 4, 0});
  expect_near(c->transform().local_position(), {0, 2, 0});
  c->transform().set_rotation(Quat::identity());
  EXPECT_NEAR(angle(c->transform().rotation(), Quat::identity()), 0, 0.1f);  // degrees
}

TEST(Transform, ReparentingKeepsWorldPlacementOrLocalValues) {
  TestWorld w;
  GameObject* a = w.object("A");
  a->transform().set_local_position({5, 0, 0});
  GameObject* b = w.object("B");
  b->transform().set_local_position({0, 3, 0});
  GameObject* c = w.object("C");
  c->transform().set_local_position({1, 1, 1});

  // By default the world position is kept, so the local one is recomputed: (1, 1, 1) less (5, 0,
  // 0) is (-4, 1, 1).
  c->transform().set_parent(&a->transform());
  expect_near(c->transform().position(), {1, 1, 1});
  expect_near(c->transform().local_position(), {-4, 1, 1});
  // With false the local values are kept and the object moves in the world: (0, 3, 0) plus (-4, 1,
  // 1) is (-4, 4, 1).
  c->transform().set_parent(&b->transform(), false);
  expect_near(c->transform().local_position(), {-4, 1, 1});
  expect_near(c->transform().position(), {-4, 4, 1});

  engine::ScopedThrowingChecks checks;
  // c is already a child of b, so this would make b its own ancestor, and a walk up the parents
  // would never end.
  EXPECT_THROW(b->transform().set_parent(&c->transform()), engine::CheckFailure) << "a loop";
}

TEST(Transform, EveryChangeCountsAndAncestorMovesShowInThePlacementStamp) {
  TestWorld w;
  GameObject* p = w.object("P");
  GameObject* c = w.object("C", p);
  uint32_t v = c->transform().version();
  uint64_t stamp = EngineAccess::placement_stamp(c->transform());
  c->transform().set_local_position({1, 0, 0});
  c->transform().set_local_scale({1, 2, 1});
  EXPECT_EQ(c->transform().version(), v + 2);
  // The stamp is taken again after the child's own changes, so that just the parent's rotation can
  // account for the growth checked at the end.
  stamp = EngineAccess::placement_stamp(c->transform());
  p->transform().set_local_rotation(Quat::euler(0, 30, 0));
  EXPECT_EQ(c->transform().version(), v + 2) << "the child's own values did not change";
  EXPECT_GT(EngineAccess::placement_stamp(c->transform()), stamp);
}
