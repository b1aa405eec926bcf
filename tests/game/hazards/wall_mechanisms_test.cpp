// Wall mechanisms: the riser's launch and step, the floor button that drives a
// wall's animator, the two spinners, and the return of an object after a death.

#include <gtest/gtest.h>

#include "game/hazards/button_cube_script.h"
#include "game/hazards/set_default_position.h"
#include "game/hazards/wall_move_rotation.h"
#include "game/hazards/wall_riser.h"
#include "game/progression/game_controller.h"
#include "hazard_world.h"
#include "platform/animation.h"
#include "platform/render.h"

using hazards_test::HazardWorld;
using hazards_test::near;

namespace {

// --- riser ------------------------------------------------------------------

struct RiserCase {
  float speed;
  // An offset from where the wall stands, not a point in the world: {0, 0, 0} leaves the wall at
  // (0, 0.5, 10) unmoved.
  Vec3 position;
  Vec3 impulse;  // (0, 2 speed, 2 speed^2)
  // At speed 50 the limit is 1 unit, so an offset of 3 is cut to 1. At speed 8 it is 0.16, so an
  // offset of 0.1 is covered whole.
  Vec3 step;     // one step toward position: at most speed x 0.02 units
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RiserCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RiserCase& c, std::ostream* os) {
  *os << "speed " << c.speed << " towards (" << c.position.x << ", " << c.position.y << ", " << c.position.z
      << ")";
}

class RiserLaunch : public ::testing::TestWithParam<RiserCase> {};

TEST_P(RiserLaunch, LaunchesOnEntryStepsOnceAndComesBackTwoSecondsLater) {
  const RiserCase& c = GetParam();
  HazardWorld w;
  GameObject* wall = w.trigger("Riser", {0, 0.5f, 10}, {2, 1, 2});
  auto* riser = w.add<WallRiser>(wall);
  riser->speed = c.speed;
  riser->position = c.position;
  Rigidbody* who = w.character({0, 0.5f, 0});
  // Lets the riser start and record its place before anything touches it; home is read after that.
  w.step();
  const Vec3 home = wall->transform().position();

  HazardWorld::teleport(who, {0, 0.5f, 10});
  w.step();
  EXPECT_TRUE(near(who->velocity(), c.impulse, 1e-2f)) << "mass 1: the impulse is the velocity";
  EXPECT_TRUE(near(wall->transform().position(), home + c.step));
  const float entered = w.time();
  // Takes the character away so that it cannot enter again, which would step the wall once more
  // and put off the return.
  HazardWorld::teleport(who, {0, 0.5f, -30});
  w.step(10);
  EXPECT_TRUE(near(wall->transform().position(), home + c.step)) << "one step, not a glide";

  ASSERT_TRUE(w.run_until([&] { return !riser->is_invoking("BackToStartPos"); }, 200));
  EXPECT_NEAR(w.time() - entered, 2, 0.03f);
  // The wall comes back 0.05 above its recorded place, not exactly onto it, whichever way it had
  // stepped.
  EXPECT_TRUE(near(wall->transform().position(), home + Vec3{0, 0.05f, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, RiserLaunch,
    ::testing::Values(RiserCase{50, {0, 3, 0}, {0, 100, 5000}, {0, 1, 0}},
                      RiserCase{50, {0, 0, 0}, {0, 100, 5000}, {0, 0, 0}},
                      RiserCase{8, {0, -0.1f, 0}, {0, 16, 128}, {0, -0.1f, 0}}),
    [](const auto& test) {
      // Test names may hold only letters, digits and underscores, so the sign of y becomes a word:
      // -0.1 gives "speed8_down".
      const float y = test.param.position.y;
      return "speed" + std::to_string(int(test.param.speed)) + (y > 0 ? "_up" : y < 0 ? "_down" : "_stay");
    });

TEST(Riser, ASecondEntryStepsAgainAndPutsOffTheReturnAndOthersAreIgnored) {
  HazardWorld w;
  GameObject* wall = w.trigger("Riser", {0, 0.5f, 10}, {2, 1, 2});
  auto* riser = w.add<WallRiser>(wall);
  riser->position = {0, 5, 0};
  // Placed inside the trigger from the start and without the "Player" tag. It is moved away again
  // before the character comes, so that the two do not collide.
  Rigidbody* other = w.cube("Crate", {0, 0.5f, 10});  // not the character
  other->set_use_gravity(false);
  Rigidbody* who = w.character({0, 0.5f, 0});
  w.step(3);
  EXPECT_FALSE(riser->is_invoking("BackToStartPos"));
  EXPECT_TRUE(near(other->velocity(), {}));
  HazardWorld::teleport(other, {20, 0.5f, 0});
  const Vec3 home = wall->transform().position();

  HazardWorld::teleport(who, {0, 0.5f, 10});
  w.step();
  HazardWorld::teleport(who, {0, 0.5f, -30});
  w.step(50);  // one second
  // The wall is one unit higher after the first step, so the character is sent to its present
  // position, not to the old one.
  HazardWorld::teleport(who, wall->transform().position());
  w.step();
  const float second = w.time();
  HazardWorld::teleport(who, {0, 0.5f, -30});
  EXPECT_TRUE(near(wall->transform().position(), home + Vec3{0, 2, 0})) << "two steps of one unit";

  // The first return comes one second later and leaves the second pending.
  ASSERT_TRUE(w.run_until([&] { return wall->transform().position().y < home.y + 1; }, 100));
  // Both entries scheduled a return of the same name, and is_invoking stays true while one of them
  // is left.
  EXPECT_TRUE(riser->is_invoking("BackToStartPos"));
  ASSERT_TRUE(w.run_until([&] { return !riser->is_invoking("BackToStartPos"); }, 200));
  EXPECT_NEAR(w.time() - second, 2, 0.03f);
  // The second return sets the same height again. Had it added to the current one, the wall would
  // end 0.10 up.
  EXPECT_TRUE(near(wall->transform().position(), home + Vec3{0, 0.05f, 0}))
      << "from the recorded start, not higher";
}

// --- floor button -------------------------------------------------------------

class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    gate = w.object("Gate", {0, 0, 20});
    w.add<Animator>(gate);
    // The controller is set through field access before the first step, so the animator has it
    // when it starts.
    game_test::set<std::string>(*gate->get_component<Animator>(), "controller", "animations/gate_open.json");
    GameObject* b = w.trigger("Button", {0, 0.1f, 5}, {2, 0.4f, 2});
    mesh = w.add<MeshRenderer>(b);
    button = w.add<ButtonCubeScript>(b);
    button->Wall = gate->ref();
    button->triggerName = "Open";
    who = w.character({0, 0.5f, -20});
    w.step();
  }
  // One step inside the trigger, then away. The exit is seen at the next step the test takes, so
  // the button is in contact for a single step. The cube's underside at y = 0 reaches below the
  // button's top at 0.3.
  void press() {
    HazardWorld::teleport(who, {0, 0.5f, 5});
    w.step();
    HazardWorld::teleport(who, {0, 0.5f, -20});
  }
  bool pressed() { return game_test::get<bool>(*button, "_trigger"); }
  std::string state() { return gate->get_component<Animator>()->current_state(); }

  HazardWorld w;
  GameObject* gate = nullptr;
  MeshRenderer* mesh = nullptr;
  ButtonCubeScript* button = nullptr;
  Rigidbody* who = nullptr;
};

TEST_F(Button, APressHidesTheButtonOpensTheWallAndReleasesASecondLater) {
  EXPECT_EQ(state(), "Closed");
  press();
  const float t0 = w.time();
  EXPECT_TRUE(pressed());
  EXPECT_FALSE(mesh->visible());
  w.step(2);
  EXPECT_EQ(state(), "Open") << "the trigger reached the wall's animator";
  EXPECT_TRUE(button->is_invoking("ResetTrigger"));
  ASSERT_TRUE(w.run_until([&] { return !pressed(); }, 100));
  EXPECT_NEAR(w.time() - t0, 1, 0.05f);
  EXPECT_TRUE(mesh->visible());
  // The button schedules a release in every frame it is pressed, about 50 in one second. The first
  // to fall due releases it, and the rest stay pending for up to another second.
  EXPECT_TRUE(button->is_invoking("ResetTrigger")) << "one timer for each pressed frame";
}

TEST_F(Button, ASecondPressWithinTheNextSecondIsReleasedByThePendingTimers) {
  press();
  ASSERT_TRUE(w.run_until([&] { return !pressed(); }, 100));
  // 0.2 s after the release, well within the second in which timers of the first press are still
  // due.
  w.step(10);
  ASSERT_TRUE(button->is_invoking("ResetTrigger"));
  press();
  const float second = w.time();
  // Pressed in the physics step, scheduled once more in the update, released by
  // the first press's timer due in the same frame.
  EXPECT_FALSE(pressed()) << "released by a timer of the first press";
  EXPECT_TRUE(mesh->visible());
  // Timers of the first press run out about 1 s after its release, the one from the second press
  // 0.2 s later, so the last to go belongs to the second press.
  ASSERT_TRUE(w.run_until([&] { return !button->is_invoking("ResetTrigger"); }, 100));
  EXPECT_NEAR(w.time() - second, 1, 0.05f) << "the last timer: one second after the last pressed frame";
}

TEST_F(Button, OtherBodiesDoNotPressIt) {
  Rigidbody* crate = w.cube("Crate", {0, 0.5f, 5});
  crate->set_use_gravity(false);
  w.step(5);
  EXPECT_FALSE(pressed());
  EXPECT_TRUE(mesh->visible());
}

// --- spinners -----------------------------------------------------------------

TEST(Spinners, TurnAboutTheirOwnAxesAt150DegreesASecond) {
  HazardWorld w;
  // A quarter turn about y lays the object's own x and z along other world axes, so a turn about
  // the world's axes would give a different rotation.
  const Quat tilted = Quat::euler(0, 90, 0);  // own axes differ from the world's
  GameObject* x = w.object("SpinX", {0, 2, 10});
  x->transform().set_rotation(tilted);
  w.add<WallMoveRotationX>(x);
  GameObject* z = w.object("SpinZ", {0, 2, 20});
  z->transform().set_rotation(tilted);
  w.add<WallMoveRotationZ>(z);
  w.step(25);  // half a second
  const float seconds = w.time();
  // The turn is multiplied on the right of the start rotation, which makes it a turn about the
  // object's own axis. The X spinner turns the negative way and the Z spinner the positive.
  EXPECT_NEAR(angle(x->transform().rotation(), tilted * Quat::angle_axis(-150 * seconds, Vec3::right())), 0,
              0.05f);
  EXPECT_NEAR(angle(z->transform().rotation(), tilted * Quat::angle_axis(150 * seconds, Vec3::forward())), 0,
              0.05f);
}

TEST(Spinners, ABarTurnedAboutZSweepsItsCollidersAcrossTheLanes) {
  HazardWorld w;
  GameObject* hub = w.object("Hub", {0, 3, 10});
  w.add<WallMoveRotationZ>(hub);
  GameObject* bar = w.object("Bar", {0, 3, 10}, hub);
  w.box(bar, {0.5f, 5, 0.5f});  // upright: it covers x = 0 from y = 0.5 to 5.5
  // Casts anew at each call, along z at x = 0 and y = 1: 2 units below the hub, where the upright
  // bar stands in the way.
  auto blocked = [] { return physics::raycast({0, 1, 0}, {0, 0, 1}, 20, nullptr); };
  EXPECT_TRUE(blocked());
  // The ray is free once 2 x sin(angle) exceeds the bar's half width of 0.25, from about 7
  // degrees. The steps turn 3 degrees each, so both checks hold even if a frame or two is not
  // counted.
  w.step(18);  // 0.3 s: 45 degrees
  EXPECT_FALSE(blocked()) << "turned out of the ray's way";
  w.step(42);  // 1.2 s in all: 180 degrees
  EXPECT_TRUE(blocked());
}

// --- return after death -------------------------------------------------------

TEST(ReturnAfterDeath, BackFiveSecondsAfterTheDeathAndPinnedUntilFiveAfterTheRespawn) {
  HazardWorld w;
  GameObject* crate = w.object("Crate", {1, 0.5f, 30});
  w.add<SetDefaultPosition>(crate);
  // The object records its place when it starts, so this step must come before it is knocked away.
  w.step();
  const Vec3 home{1, 0.5f, 30};
  crate->transform().set_position({4, 0.5f, 36});  // knocked away
  w.step(10);
  EXPECT_TRUE(near(crate->transform().position(), {4, 0.5f, 36})) << "nothing while alive";

  GameController::IsGameOver = true;
  const float death = w.time();
  ASSERT_TRUE(w.run_until([&] { return near(crate->transform().position(), home); }, 400));
  EXPECT_NEAR(w.time() - death, 5, 0.05f);
  w.step(60);
  // Moved off again 1.2 s after the return: one step must bring it back, which a single return at
  // five seconds would not do.
  crate->transform().set_position({4, 0.5f, 36});
  w.step();
  EXPECT_TRUE(near(crate->transform().position(), home)) << "pinned while the game is over";

  GameController::IsGameOver = false;
  const float respawn = w.time();
  ASSERT_TRUE(w.run_until(
      [&] {
        // The condition itself moves the crate and steps, and run_until steps once more after a
        // false result. A round therefore takes two frames, 0.04 s, which is why the tolerance
        // below is 0.1 and not 0.05.
        crate->transform().set_position({4, 0.5f, 36});
        w.step();
        return !near(crate->transform().position(), home);
      },
      400));
  EXPECT_NEAR(w.time() - respawn, 5, 0.1f);
  w.step(30);
  EXPECT_TRUE(near(crate->transform().position(), {4, 0.5f, 36})) << "free again";
}

}  // namespace
