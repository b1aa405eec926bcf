// A creature's charge is shown coming: in the shipped pens, at the slowest and
// the fastest level a pen is drawn on, the creature winds up (its crouch in
// its animator, its mark, its growl) at least half a second before its charge
// can start, and the charge itself still starts as the character enters its
// reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "game/hazards/dino_controller.h"
#include "game/level/wall.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

struct PenCase {
  const char* path;
  bool hard;
  bool fastest;
};

void PrintTo(const PenCase& c, std::ostream* os) { *os << c.path << (c.fastest ? " fastest" : " slowest"); }

class CreatureWindUp : public ::testing::TestWithParam<PenCase> {};

TEST_P(CreatureWindUp, WindsUpHalfASecondBeforeTheChargeCanStart) {
  const PenCase& c = GetParam();
  int level = 0;
  {
    ContentWorld templates;
    ASSERT_TRUE(templates.load());
    const Wall& range = *TemplateRef{c.path}.root()->get_component<Wall>();
    level = c.fastest ? std::min(range.maxLevel - 1, 300) : range.minLevel + 1;
    if (level % 6 == 5) ++level;  // a bonus level holds no walls
  }
  ContentWorld run;
  PlayerController::Mode = c.hard;
  run.store(c.hard ? "CurrentLevel" : "CurrentLevelEasy", level);
  ASSERT_TRUE(run.load());
  run.step();
  run.clear_level();
  scene::instantiate(TemplateRef{c.path}, {0, 0, 90}, Quat{});
  run.step();
  auto* dino = scene::find_first<DinoController>();
  ASSERT_NE(dino, nullptr);
  auto& body = *dino->get_component<Rigidbody>();
  auto& animator = *dino->get_component<Animator>();
  GameObject& mark = *dino->windUpMark;
  // The character runs straight at the creature.
  const Vec3 home = dino->transform().position();
  run.player().transform().set_position({home.x, run.player_pos().y, 0});
  run.click("/Canvas/StartUI/StartButton");
  run.step();
  // The run at the level's speed, as after a respawn.
  run.pc().PlayerSpeed = game_test::get<float>(run.pc(), "_playerSpeed");
  const float speed = run.pc().PlayerSpeed;

  float wound = -1, charged = -1;
  bool shown = false, crouched = false, growled = false;
  for (int frame = 0; frame < 60 * 5 && charged < 0; ++frame) {
    run.step();
    const float t = game_time::time();
    if (wound < 0 && game_test::get<bool>(*dino, "_windUp")) {
      wound = t;
      growled = dino->get_component<AudioSource>()->is_playing();
    }
    if (wound >= 0 && t > wound + 0.2f && t < wound + 0.3f) {
      shown = mark.active_in_hierarchy();
      crouched = animator.current_state() == "WindUp";
    }
    if (!body.is_kinematic()) {
      charged = t;
      EXPECT_LE(distance(run.player_pos(), dino->transform().position()), 10 + speed * 0.02f + 0.5f)
          << "the charge starts at the creature's reach";
    }
  }
  ASSERT_GE(wound, 0) << "the creature winds up";
  ASSERT_GE(charged, 0) << "and charges";
  EXPECT_GE(charged - wound, 0.5f - 0.02f) << "level " << level << " at " << speed << " units per second";
  EXPECT_TRUE(shown) << "its mark is over it";
  EXPECT_TRUE(crouched) << "its animator is in its wind-up";
  EXPECT_TRUE(growled) << "and it growls";
}

INSTANTIATE_TEST_SUITE_P(Pens, CreatureWindUp,
                         ::testing::Values(PenCase{"prefabs/hazards/dino_pen.json", true, false},
                                           PenCase{"prefabs/hazards/dino_pen.json", true, true},
                                           PenCase{"prefabs/hazards/easy_dino_pen.json", false, false},
                                           PenCase{"prefabs/hazards/easy_dino_pen.json", false, true}),
                         [](const ::testing::TestParamInfo<PenCase>& test) {
                           return std::string(test.param.hard ? "Hard" : "Easy") +
                                  (test.param.fastest ? "_fastest" : "_slowest");
                         });

}  // namespace
