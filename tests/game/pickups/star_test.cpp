// Stars: collected by the running character into the life's star count and
// the run's gold, with their burst and coin sound, back two seconds later;
// spinning in place.

#include <gtest/gtest.h>

#include "game/presentation/theme_controller.h"
#include "pickup_world.h"
#include "support/field_access.h"

using pickups_test::kStar;
using pickups_test::PickupWorld;

namespace {

struct SoundCase {
  // The coin sound is expected only when both flags are true; the other two cases each switch off
  // one of them.
  bool control, themeFlag;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SoundCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << (c.control ? "control" : "no control") << ", " << (c.themeFlag ? "theme" : "no theme");
}

class StarCollection : public ::testing::TestWithParam<SoundCase> {};

TEST_P(StarCollection, CountsOneStarBurstsAndComesBackTwoSecondsLaterAtItsPlace) {
  const SoundCase c = GetParam();
  PickupWorld w;  // statics at their program-start values
  // Set after the world is built, because building it puts the statics back to their starting
  // values.
  ThemeController::Control = c.control;
  ThemeController::ThemeFlag = c.themeFlag;
  const Vec3 at{-0.5f, 0.5f, 6};
  GameObject* star = w.place(kStar, at);
  auto& sc = *star->get_component<StarController>();
  w.start_run();
  GameController::StarCount = 4;
  // Deliberately out of step with the star count: gold that merely grew by one would read 18,
  // while gold copied from the count reads 5.
  ScoreController::GoldTemp = 17;

  ASSERT_TRUE(w.run_until([&] { return !star->active_self(); }, 60)) << "the character runs through it";
  const float collected_at = w.time();
  EXPECT_EQ(GameController::StarCount, 5);
  EXPECT_EQ(ScoreController::GoldTemp, 5) << "the gold follows the star count";
  GameObject* burst = game_test::get<ObjectRef>(sc, "_explosion").get();
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->transform().parent(), nullptr);
  EXPECT_TRUE(burst->get_component<ParticleSystem>()->is_playing());
  EXPECT_EQ(w.coin().is_playing(), c.control && c.themeFlag);

  // Fifty frames make a second, so 200 frames allow four seconds for a two-second wait, and the
  // tolerance below is a single frame.
  ASSERT_TRUE(w.run_until([&] { return star->active_self(); }, 200));
  EXPECT_NEAR(w.time() - collected_at, 2, 0.02);
  EXPECT_EQ(star->transform().position(), at);
  EXPECT_FALSE(game_test::get<ObjectRef>(sc, "_explosion")) << "the burst goes when the star is back";

  // Past it again: collected again.
  w.player().transform().set_position({-0.5f, 0.5f, 2});
  ASSERT_TRUE(w.run_until([&] { return !star->active_self(); }, 60));
  EXPECT_EQ(GameController::StarCount, 6);
  EXPECT_EQ(ScoreController::GoldTemp, 6);
}

INSTANTIATE_TEST_SUITE_P(Sound, StarCollection,
                         ::testing::Values(SoundCase{true, true}, SoundCase{false, true},
                                           SoundCase{true, false}),
                         [](const auto& test) {
                           // Test names may hold only letters, digits and underscores, so the
                           // PrintTo text with its comma and space cannot serve here.
                           return std::string(test.param.control ? "Control" : "NoControl") +
                                  (test.param.themeFlag ? "Theme" : "NoTheme");
                         });

TEST(Star, AStarClearedAwayWhileCollectedTakesItsBurstWithIt) {
  PickupWorld w;
  GameObject* star = w.place(kStar, {-0.5f, 0.5f, 6});
  w.start_run();
  ASSERT_TRUE(w.run_until([&] { return !star->active_self(); }, 60));
  // Taken before the star is destroyed, since its component cannot be asked afterwards; an
  // ObjectRef turns false once its object is gone, where a raw pointer would dangle.
  ObjectRef burst = game_test::get<ObjectRef>(*star->get_component<StarController>(), "_explosion");
  ASSERT_TRUE(burst);
  scene::destroy(star);  // the level is rebuilt before the star comes back
  w.step();
  EXPECT_FALSE(burst);
}

TEST(Star, OnlyTheCharacterCollectsIt) {
  PickupWorld w;
  GameObject* star = w.place(kStar, {2.5f, 0.5f, 6});  // another lane
  GameObject* other = w.object("Crate", {2.5f, 0.5f, 3});
  auto* body = w.add<Rigidbody>(other);
  body->set_use_gravity(false);
  w.box(other);
  w.start_run();
  body->set_velocity({0, 0, 20});
  w.step(30);
  // Keeps the test from passing on a crate that never arrived: 30 frames at 20 units a second
  // carry it about 12 units, from z = 3 to about 15, past the star at 6.
  EXPECT_GT(other->transform().position().z, 8) << "the crate went through the star";
  EXPECT_TRUE(star->active_self());
  EXPECT_EQ(GameController::StarCount, 0);
}

TEST(Star, SpinsAboutItsOwnAxesByItsRotateAmountPerSecond) {
  PickupWorld w;
  GameObject* star = w.place(kStar, {2.5f, 0.5f, 30});
  star->transform().set_rotation(Quat::euler(0, 0, 90));  // on its side: its own y is the world's -x
  w.step(50);                                             // one second of physics steps
  // The spin stands on the right so that it turns about the star's own y; with the factors swapped
  // it would turn about the world's. Fifty steps of 1.8 degrees give the 90, and the tolerance is
  // below one step, so a missed or extra step fails.
  const Quat expected = Quat::euler(0, 0, 90) * Quat::euler(0, 90, 0);
  EXPECT_LT(angle(star->transform().rotation(), expected), 0.5f);  // a step turns it 1.8 degrees
  EXPECT_EQ(star->transform().position(), (Vec3{2.5f, 0.5f, 30}));
}

TEST(Star, WithAModelOnlyTheModelSpinsAndTheTriggerStaysStill) {
  PickupWorld w;
  GameObject* star = w.place(pickups_test::kStarModel, {2.5f, 0.5f, 30});
  Transform& model = *star->transform().find("Model");
  w.step(50);
  EXPECT_LT(angle(model.local_rotation(), Quat::euler(0, 90, 0)), 0.5f);
  // The root must not take the spin as well, or the model would turn twice as far in the world
  // while its local rotation still looked right.
  EXPECT_EQ(star->transform().rotation(), Quat::identity());
}

}  // namespace
