// Every place the level generator can put a star, a power-up or the super boot
// is within the character's reach at the speeds levels run at: on the floor the
// run itself passes through it, and a raised one is touched by a jump. Measured
// with trigger spheres of each pickup's size set along the character's lane:
// on the floor every one of them must be touched; for a raised row the touched
// ones must form a stretch of at least one frame's run, so that a jump begun in
// the right frame touches a pickup wherever it stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/pickups/super_boot.h"
#include "platform/physics.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

constexpr float kSpacing = 0.125f;  // between the spheres of a row

struct ReachCase {
  bool hard;
  float speed;  // units per second
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << (c.hard ? "Hard" : "Easy") << " at " << c.speed; }

struct Kind {
  std::string name;
  float lift;    // over the placement height: a power-up template's own y, a star run's rise
  float radius;  // of its trigger sphere, scaled
};

float sphere_of(const GameObject& o) {
  return o.get_component<SphereCollider>()->radius() * o.transform().local_scale().y;
}

std::vector<Kind> kinds(ContentWorld& w) {
  MapCreator& map = w.map();
  std::vector<Kind> out;
  // The fifth star of a run stands 0.04 above the first.
  out.push_back({"star", 0.04f, sphere_of(*map.Star.root())});
  for (const TemplateRef& t : map.PowerUps)
    out.push_back({t.root()->name(), t.root()->transform().local_position().y, sphere_of(*t.root())});
  out.push_back({"super boot", 0, sphere_of(map.SuperBoot->game_object())});
  return out;
}

struct Row {
  std::string what;
  std::vector<ContactRecorder*> spheres;
  // The longest stretch of touched spheres, in units.
  float longest() const {
    int best = 0, run = 0;
    for (const ContactRecorder* r : spheres) {
      run = r->count("enter:Player") > 0 ? run + 1 : 0;
      best = std::max(best, run);
    }
    return static_cast<float>(best) * kSpacing;
  }
  bool all_touched() const {
    return std::all_of(spheres.begin(), spheres.end(),
                       [](const ContactRecorder* r) { return r->count("enter:Player") > 0; });
  }
};

class PickupReach : public ::testing::TestWithParam<ReachCase> {
 protected:
  Row row(const std::string& what, float x, float y, float radius, float from_z, float to_z) {
    Row r{what, {}};
    for (float z = from_z; z < to_z; z += kSpacing) {
      GameObject* o = w.object("Reach", {x, y, z});
      auto* s = w.add<SphereCollider>(o);
      s->set_radius(radius);
      s->set_trigger(true);
      r.spheres.push_back(w.add<ContactRecorder>(o));
    }
    return r;
  }
  ContentWorld w;
};

TEST_P(PickupReach, EveryPlacementIsTouched) {
  const ReachCase c = GetParam();
  PlayerController::Mode = c.hard;
  ASSERT_TRUE(w.load());
  w.step();
  const MapCreator& map = w.map();
  const float floor_y = 0.5f, raised_y = map.starMaxHeight + 0.5f;
  const std::vector<Kind> all = kinds(w);
  w.clear_level();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  game_test::set<float>(w.pc(), "PlayerSpeed", c.speed);
  w.step(10);
  const float x = w.player_pos().x, frame_run = c.speed / 60;

  // On the floor: a stretch of ten units ahead, run through.
  std::vector<Row> rows;
  float z = w.player_pos().z + 5;
  for (const Kind& k : all)
    rows.push_back(row(k.name + " on the floor", x, floor_y + k.lift, k.radius, z, z + 10));
  w.step_seconds(15.0f / c.speed + 0.1f);
  for (const Row& r : rows) EXPECT_TRUE(r.all_touched()) << r.what;

  // Raised: along the whole jump, which is shorter than three seconds' run.
  rows.clear();
  z = w.player_pos().z + 1;
  for (const Kind& k : all)
    rows.push_back(row(k.name + " raised", x, raised_y + k.lift, k.radius, z, z + 3 * c.speed));
  w.swipe(Swipe::Up);
  w.step_seconds(3);
  for (const Row& r : rows) {
    RecordProperty(r.what, std::to_string(r.longest()));
    EXPECT_GE(r.longest(), frame_run)
        << r.what << ": touched along " << r.longest() << " units, a frame runs " << frame_run;
  }
}

// The level speeds of levels 1 and 150, and a bonus level's double of the latter.
INSTANTIATE_TEST_SUITE_P(Speeds, PickupReach,
                         ::testing::Values(ReachCase{true, 30 + 10.0f / 150}, ReachCase{true, 40},
                                           ReachCase{true, 2 * (30 + 149 * 10.0f / 150)},
                                           ReachCase{false, 30 + 10.0f / 150}, ReachCase{false, 40},
                                           ReachCase{false, 2 * (30 + 149 * 10.0f / 150)}),
                         [](const ::testing::TestParamInfo<ReachCase>& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy") + "_" +
                                  std::to_string(static_cast<int>(test.param.speed));
                         });

}  // namespace
