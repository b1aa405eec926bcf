// The animator's state machine on a small controller: conditions, triggers,
// exit times, any-state transitions, blends and the poses between keys.

#include "engine/animation/state_machine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation.h"

namespace {

using engine::AnimStateMachine;

// Only two of the three clips give a length. Idle gets its 1 s from its last key, while hit ends
// at 0.4 s although its last key is at 0.3. The order of the transitions matters: the tests expect
// the first one that holds to win, with those from "any" tried before the state's own.
const char* kController = R"({
  "parameters": [
    {"name": "Run", "type": "bool"},
    {"name": "Hit", "type": "trigger"},
    {"name": "Dead", "type": "bool"}
  ],
  "clips": {
    "idle": {"loop": true, "nodes": {"Body": {"position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}}},
    "run": {"loop": true, "length": 0.5, "nodes": {
      "Body": {"rotation": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]},
      "Leg": {"scale": {"interpolation": "smooth", "keys": [[0, [1, 1, 1]], [0.5, [3, 3, 3]]]}}}},
    "hit": {"length": 0.4, "nodes": {"Body": {"position": [[0.1, [0, 0, 0]], [0.3, [0, 0, 4]]]}}}
  },
  "states": [
    {"name": "Idle", "clip": "idle"},
    {"name": "Run", "clip": "run"},
    {"name": "Hit", "clip": "hit", "speed": 2},
    {"name": "Dead"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Run", "when": {"Run": true}, "blend": 0.2},
    {"from": "Run", "to": "Idle", "when": {"Run": false}},
    {"from": "any", "to": "Hit", "when": {"Hit": true}},
    {"from": "Hit", "to": "Run", "exit_time": 1, "when": {"Run": true}},
    {"from": "Hit", "to": "Idle", "exit_time": 1},
    {"from": "any", "to": "Dead", "when": {"Dead": true}}
  ]
})";

struct StateMachine : ::testing::Test {
  // Declared before m, because members are initialised in declaration order and m is built from
  // this pointer.
  std::shared_ptr<const engine::Controller> controller = load();
  AnimStateMachine m{controller};
  const int run = animator_param_id("Run"), hit = animator_param_id("Hit"), dead = animator_param_id("Dead");

  // Throws instead of returning null, so a mistake in the JSON stops the fixture with the parser's
  // message before a test body can use the controller.
  static std::shared_ptr<const engine::Controller> load() {
    auto c = engine::parse_controller(kController, "test.json", "animations/test.json");
    if (!c) throw std::runtime_error(c.error().text());
    return c.value();
  }
  // Starts from 9s, a value the clips' keys do not come near, because node_pose leaves an undriven
  // channel as it was given. A 9 in a failure therefore means that nothing was written.
  Vec3 body_position() const {
    Vec3 p{9, 9, 9};
    m.node_pose("Body", &p, nullptr, nullptr);
    return p;
  }
};

TEST_F(StateMachine, BoolConditionsMoveBetweenStatesAtTheNextUpdate) {
  EXPECT_EQ(m.state_name(), "Idle");
  m.set_bool(run, true);
  EXPECT_TRUE(m.get_bool(run));
  EXPECT_EQ(m.state_name(), "Idle") << "nothing moves before the update";
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Run");
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Run");
  m.set_bool(run, false);
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Idle");
}

TEST_F(StateMachine, ATriggerIsConsumedByTheTransitionItFires) {
  m.set_trigger(hit);
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Hit");
  // Read by position in the parameter list, where Run is 0, Hit is 1 and Dead is 2. The other
  // calls take the ids made from the names.
  EXPECT_FALSE(m.value(1)) << "consumed";
  // Played through (0.4 s at speed 2), it leaves once and does not come back.
  m.update(0.2f);
  EXPECT_EQ(m.state_name(), "Idle");
  // A trigger still set would send Idle back to Hit here through the any-state transition.
  m.update(0.2f);
  EXPECT_EQ(m.state_name(), "Idle");
  // A reset trigger fires nothing.
  m.set_trigger(hit);
  m.reset_trigger(hit);
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Idle");
}

TEST_F(StateMachine, ExitTimeWaitsForTheClipEvenWhenConditionsHold) {
  m.set_bool(run, true);
  m.set_trigger(hit);
  // Idle's own transition to Run holds as well, but the any-state one to Hit is tried first.
  m.update(0.01f);
  ASSERT_EQ(m.state_name(), "Hit");
  m.update(0.15f);  // 0.3 of the clip's 0.4 s at speed 2
  EXPECT_EQ(m.state_name(), "Hit");
  // The update that enters Hit adds nothing to its clip time: 0.15 s at speed 2 is 0.3 s, and 0.3
  // / 0.4 = 0.75. Counting the earlier 0.01 s would give 0.8.
  EXPECT_NEAR(m.normalized_time(), 0.75f, 1e-5f);
  // This makes 0.42 s of clip, past its 0.4 s. The unconditional transition to Idle is now due
  // too, but the one to Run stands before it.
  m.update(0.06f);
  EXPECT_EQ(m.state_name(), "Run") << "the first matching transition in file order";
}

TEST_F(StateMachine, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirTarget) {
  m.set_bool(run, true);
  m.update(0.01f);
  ASSERT_EQ(m.state_name(), "Run");
  m.set_bool(dead, true);
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Dead");
  // Two updates, so that a re-entry in the second would show as a state time below the full
  // second. Dead has no clip, yet its time runs on.
  m.update(0.5f);
  m.update(0.5f);
  EXPECT_EQ(m.state_name(), "Dead");
  EXPECT_NEAR(m.state_time(), 1.0f, 1e-5f) << "not re-entered while the condition holds";
  // "any" transitions come before the state's own, in file order: Hit wins over Dead.
  m.set_trigger(hit);
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Hit");
}

TEST_F(StateMachine, UnknownIdsAndIdsOfTheOtherKindAreIgnored) {
  const int nope = animator_param_id("Nope");
  m.set_bool(nope, true);
  m.set_trigger(nope);
  m.reset_trigger(nope);
  EXPECT_FALSE(m.get_bool(nope));
  m.set_trigger(run);     // a bool, not a trigger
  m.set_bool(hit, true);  // a trigger, not a bool
  EXPECT_FALSE(m.get_bool(run));
  EXPECT_FALSE(m.get_bool(hit));
  // Had either call of the wrong kind taken effect, Idle would leave now, to Run or to Hit.
  m.update(0.01f);
  EXPECT_EQ(m.state_name(), "Idle");
}

TEST_F(StateMachine, PosesAreInterpolatedBetweenKeys) {
  m.update(0.25f);
  EXPECT_NEAR(body_position().y, 0.25f, 1e-5f) << "linear";
  // 1.25 s in all, which wraps to 0.25 s in the 1 s clip.
  m.update(1.0f);
  EXPECT_NEAR(body_position().y, 0.25f, 1e-5f) << "a looping clip wraps";

  m.set_bool(run, true);
  // A step of zero takes the transition without moving time, so the next update alone sets how far
  // the run clip has played.
  m.update(0);
  m.update(0.45f);  // the 0.2 s blend is over; 0.45 s into the run clip
  ASSERT_FALSE(m.blending());
  Quat r{};
  Vec3 leg{1, 1, 1};
  ASSERT_TRUE(m.node_pose("Body", nullptr, &r, nullptr));
  // 0.45 s of the 0.5 s between the keys is 0.9 of the turn, and 0.9 * 90 = 81 degrees.
  EXPECT_NEAR(angle(r, Quat::euler(0, 81, 0)), 0, 0.05f);
  ASSERT_TRUE(m.node_pose("Leg", nullptr, nullptr, &leg));
  // Worked out: 0.81 * 1.2 = 0.972, so the scale is 1 + 2 * 0.972 = 2.944, against 2.8 if it were
  // linear.
  float u = 0.9f, smooth = u * u * (3 - 2 * u);
  EXPECT_NEAR(leg.x, 1 + 2 * smooth, 1e-4f) << "smooth eases into the key";
  // Channels and nodes the clip does not drive keep the values given.
  Vec3 p{5, 6, 7};
  // True even though p stays as it was: the run clip drives Body, but only its rotation.
  EXPECT_TRUE(m.node_pose("Body", &p, nullptr, nullptr));
  EXPECT_EQ(p, (Vec3{5, 6, 7}));
  EXPECT_FALSE(m.node_pose("Antenna", &p, &r, &leg));
}

TEST_F(StateMachine, KeysHoldBeforeTheFirstAndAfterTheLast) {
  m.set_trigger(hit);
  m.update(0);
  EXPECT_NEAR(body_position().z, 0, 1e-6f) << "before the first key at 0.1 s";
  // Halfway between the keys at 0.1 s and 0.3 s, hence z is half of 4.
  m.update(0.1f);  // 0.2 s of clip
  EXPECT_NEAR(body_position().z, 2, 1e-5f);
}

TEST_F(StateMachine, BlendsFadeFromTheOldPose) {
  m.update(0.5f);  // Idle: Body at y 0.5
  m.set_bool(run, true);
  m.update(0);
  ASSERT_TRUE(m.blending());
  // The outgoing clip keeps playing during the blend, so idle's y moves on from 0.5 to 0.6.
  m.update(0.1f);  // half of the 0.2 s blend; the run clip does not drive Body's position
  Vec3 p{0, 0, 0};
  m.node_pose("Body", &p, nullptr, nullptr);
  EXPECT_NEAR(p.y, 0.5f * 0.6f, 1e-5f) << "halfway from idle's pose (y 0.6 by now) to the given rest value";
  Vec3 leg{1, 1, 1};
  m.node_pose("Leg", nullptr, nullptr, &leg);
  // The run clip is at 0.1 s of its 0.5 s, so u is 0.2 and smooth is 0.04 * 2.6 = 0.104. Run alone
  // would give a scale of 1.208, and half of the way there from 1 is 1.104.
  float u = 0.2f, smooth = u * u * (3 - 2 * u);
  EXPECT_NEAR(leg.x, 1 + 0.5f * 2 * smooth, 1e-4f) << "halfway from the rest value to run's pose";
  m.update(0.1f);
  EXPECT_FALSE(m.blending());
}

}  // namespace
