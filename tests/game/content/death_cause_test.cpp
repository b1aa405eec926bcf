// The death screen says what killed the character: a hazard's own line for a
// creature, fire, a meteor or a rock, and the wall's line for a wall, also
// right after a death that had a cause (the cause does not stick).

#include <gtest/gtest.h>

#include <string>

#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr const char* kCaption = "/Canvas/DeathUI/Panel/Caption";

struct Hit {
  const char* tmpl;
  Vec3 at;  // on the home lane, in front of the start
  const char* caption;
};

// Each hazard stands on the home lane and the character runs into it: a real
// physics contact with the part that kills.
TEST(DeathCause, TheDeathScreenNamesWhatKilled) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  const std::string wall_line = w.get<Text>(kCaption).text();
  EXPECT_EQ(wall_line, "you hit a wall");
  const Hit hits[] = {
      {"prefabs/hazards/dino.json", {-0.5f, 0.75f, 14}, "a creature caught you"},
      {"prefabs/walls3/easy_middle_block.json", {0, 0, 14}, "you hit a wall"},
      {"prefabs/hazards/fire_normal.json", {-0.5f, 0.5f, 14}, "the fire got you"},
      {"prefabs/hazards/fire_bomb.json", {-0.5f, 0.5f, 14}, "a fire bomb hit you"},
      {"prefabs/hazards/meteor.json", {-0.5f, 0.4f, 14}, "a meteor hit you"},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.tmpl);
    GameObject* hazard = scene::instantiate(TemplateRef{h.tmpl}, h.at, Quat{});
    ASSERT_NE(hazard, nullptr);
    w.click("/Canvas/StartUI/StartButton");
    for (int i = 0; i < 240 && !GameController::IsGameOver; ++i) w.step();
    ASSERT_TRUE(GameController::IsGameOver);
    w.step();
    EXPECT_TRUE(w.find("/Canvas/DeathUI").active_in_hierarchy());
    EXPECT_EQ(w.get<Text>(kCaption).text(), h.caption);
    w.pc().ReSpawn();
    scene::destroy(hazard);
    w.step(2);
  }
}

// A rock is thrown at where the character will be; the one that hits names itself.
TEST(DeathCause, AFlyingRockNamesItself) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  GameObject* field =
      scene::instantiate(TemplateRef{"prefabs/hazards/easy_rock_fall.json"}, {0, 0, 40}, Quat{});
  ASSERT_NE(field, nullptr);
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  w.step();
  GameObject& rock = w.find("/EasyRockFall(Clone)/Rock Holder 0/Rock");
  w.pc().on_collision_enter(Contact{nullptr, &rock, rock.tag()});
  w.step(2);
  EXPECT_EQ(w.get<Text>(kCaption).text(), "a flying rock hit you");
}

}  // namespace
