// The first meeting with each kind of hazard wall on the shipped Game scene: a
// card as the wall comes into view, once per kind, remembered in the store.

#include <gtest/gtest.h>

#include <string>

#include "platform/animation.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

class HazardCards : public ::testing::TestWithParam<bool> {};

const TemplateRef& template_named(const std::vector<TemplateRef>& list, const std::string& name) {
  for (const TemplateRef& t : list)
    if (t.root() && t.root()->name() == name) return t;
  throw std::runtime_error("no template " + name);
}

TEST_P(HazardCards, EachKindIsAnnouncedOnceAsItComesIntoView) {
  const bool hard = GetParam();
  ContentWorld w;
  PlayerController::Mode = hard;
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  const std::vector<TemplateRef>& list = hard ? w.map().walls : w.map().walls3;
  const std::string prefix = hard ? "" : "Easy";
  for (auto [name, z] :
       {std::pair{"ButtonGate", 150.0f}, std::pair{"ButtonGate", 400.0f}, std::pair{"Windmill", 700.0f}})
    scene::instantiate(template_named(list, prefix + name), Vec3{0, 0, z}, Quat::identity(), nullptr);
  w.click("/Canvas/StartUI/StartButton");
  w.step();

  Text& card = w.get<Text>("/Canvas/GameUI/HazardCard");
  Animator& anim = w.get<Animator>("/Canvas/GameUI/HazardCard");
  // Holds the character at z for some frames (the run goes on: it is put back
  // each frame, short of the walls).
  const auto stand_at = [&](float z, int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      w.get<Rigidbody>("/Player").set_velocity({0, 0, 0});
      w.player().transform().set_position({-0.5f, 0.5f, z});
      w.step();
    }
  };
  stand_at(60);
  EXPECT_EQ(anim.current_state(), "Hidden") << "the gate is still out of view";
  EXPECT_EQ(settings::get_int("NewHazardSeen ButtonGate"), 0);
  stand_at(100);
  EXPECT_EQ(anim.current_state(), "Show");
  EXPECT_EQ(card.text(), "NEW: step on the button to open the gate");
  EXPECT_EQ(settings::get_int("NewHazardSeen ButtonGate"), 1) << "remembered at once";
  EXPECT_GT(w.pc().PlayerSpeed, 0) << "the card never stops the run";
  stand_at(100, 4 * 60);
  EXPECT_EQ(anim.current_state(), "Hidden") << "it goes by itself";

  stand_at(350, 10);  // the second gate: its kind is known
  EXPECT_EQ(anim.current_state(), "Hidden");
  stand_at(650);
  EXPECT_EQ(anim.current_state(), "Show");
  EXPECT_EQ(card.text(), "NEW: a windmill spins - a side lane stays free");
  EXPECT_EQ(settings::get_int("NewHazardSeen Windmill"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, HazardCards, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Hard" : "Easy"; });

}  // namespace
