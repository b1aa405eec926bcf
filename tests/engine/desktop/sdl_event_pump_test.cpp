// Desktop events reaching the game's input: the mouse as finger 0 with y up,
// touch-screen fingers, keys, the gamepad's d-pad and window focus.

#include "engine/desktop/sdl_event_pump.h"

#include <gtest/gtest.h>

// SDL's headers pull in <math.h>, whose C++20 `using std::lerp` clashes with the
// global lerp of platform/math.h.
#include <SDL_config.h>
#undef HAVE_MATH_H
#include <SDL.h>

namespace engine {
namespace {

class SdlPump : public ::testing::Test {
 protected:
  SdlPump() { in.set_screen_size(540, 960); }
  void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which, e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    pump.handle(e, in);
  }
  void key(SDL_Keycode k, int repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = Uint8(repeat);
    pump.handle(e, in);
  }
  InputSystem in;
  SdlEventPump pump{nullptr};
};

TEST_F(SdlPump, LeftMouseButtonIsFingerZeroWithYUp) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 10);
  mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID);  // made up from a touch: ignored
  in.next_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].finger_id, 0);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(in.touches()[0].position, (Vec2{100, 950}));
  in.next_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  mouse(SDL_MOUSEMOTION, 100, 110);
  in.next_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].delta_position, (Vec2{0, -100}));
  mouse(SDL_MOUSEBUTTONUP, 100, 110);
  in.next_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlPump, TouchFingersInPixels) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 3, e.tfinger.fingerId = 77, e.tfinger.x = 0.25f, e.tfinger.y = 0.25f;
  pump.handle(e, in);
  in.next_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].position, (Vec2{135, 720}));
  e.type = SDL_FINGERUP;
  pump.handle(e, in);
  in.next_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlPump, KeysByNameAndArrowSwipes) {
  key(SDLK_ESCAPE);
  key(SDLK_SPACE);
  key(SDLK_LEFT);
  key(SDLK_d, /*repeat=*/1);  // auto-repeat: not a press
  in.next_frame();
  EXPECT_TRUE(in.key_down("escape"));
  EXPECT_TRUE(in.key_down("space"));
  EXPECT_TRUE(in.key_down("left"));
  EXPECT_FALSE(in.key_down("d"));
  ASSERT_EQ(in.touches().size(), 1u);  // the left swipe, and no second one
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  in.next_frame();
  EXPECT_LT(in.touches()[0].delta_position.x, 0);
}

TEST_F(SdlPump, GamepadDpadSwipes) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
  pump.handle(e, in);
  in.next_frame();
  in.next_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_GT(in.touches()[0].delta_position.y, 0);
}

// The player's own keys: a bound key does its move alone, the move's usual keys
// still work, a key taken by another move leaves the first, and a bound pause
// key is the back key too.
TEST_F(SdlPump, BoundKeysDoTheirMoves) {
  auto swipe_of = [&](SDL_Keycode k) {
    key(k);
    in.next_frame();
    in.next_frame();
    const Vec2 d = in.touches().empty() ? Vec2{} : in.touches()[0].delta_position;
    in.next_frame();
    in.next_frame();
    return d;
  };
  input::bind_key(input::Move::Right, "a");
  input::bind_key(input::Move::Pause, "p");
  EXPECT_GT(swipe_of(SDLK_a).x, 0) << "a now steps right";
  EXPECT_LT(swipe_of(SDLK_LEFT).x, 0) << "the arrow still steps left";
  EXPECT_GT(swipe_of(SDLK_d).x, 0) << "and d still steps right";
  key(SDLK_p);
  in.next_frame();
  EXPECT_TRUE(in.key_down("p"));
  EXPECT_TRUE(in.key_down("escape"));
  input::bind_key(input::Move::Jump, "a");
  EXPECT_EQ(input::bound_key(input::Move::Right), "");
  EXPECT_GT(swipe_of(SDLK_a).y, 0) << "a jumps now";
  for (auto m : {input::Move::Jump, input::Move::Pause}) input::bind_key(m, "");
  EXPECT_LT(swipe_of(SDLK_a).x, 0) << "unbound, a is a left step again";
}

// A gamepad as SDL sees one: its d-pad and left stick swipe (the stick once a
// push), A jumps and Start pauses.
TEST_F(SdlPump, AVirtualGamepadSwipesJumpsAndPauses) {
  pump.poll(in);
  pump.poll(in);  // the gamepads are looked for from here on
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr) << SDL_GetError();
  auto frame = [&] {
    SDL_JoystickUpdate();
    pump.poll(in);
    in.next_frame();
  };
  frame();  // the pad is announced and opened
  // The swipe each input gives, by the way its one finger moves.
  auto swipe_after = [&](auto&& act) {
    act();
    frame();
    frame();
    EXPECT_EQ(in.touches().size(), 1u);
    const Vec2 d = in.touches().empty() ? Vec2{} : in.touches()[0].delta_position;
    frame();  // the swipe ends
    frame();
    return d;
  };
  auto button = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joy, b, 1);
    SDL_JoystickUpdate();
    pump.poll(in);
    SDL_JoystickSetVirtualButton(joy, b, 0);
  };
  EXPECT_GT(swipe_after([&] { button(SDL_CONTROLLER_BUTTON_A); }).y, 0) << "A jumps";
  EXPECT_LT(swipe_after([&] { button(SDL_CONTROLLER_BUTTON_DPAD_LEFT); }).x, 0);
  EXPECT_GT(swipe_after([&] { SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 30000); }).x, 0);
  // Held out, the stick swipes no more; back at rest and out again, it does.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32000);
  frame();
  frame();
  EXPECT_TRUE(in.touches().empty());
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
  frame();
  EXPECT_LT(swipe_after([&] { SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 30000); }).y, 0)
      << "the stick pulled back crouches";
  button(SDL_CONTROLLER_BUTTON_START);
  in.next_frame();
  EXPECT_TRUE(in.key_down("escape")) << "Start pauses";
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
}

// Finding the gamepads waits for the second poll, so the first frame is not
// held back by it; they are looked for from then on, for the pump's life.
TEST_F(SdlPump, GamepadsAreLookedForFromTheSecondPoll) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  pump.poll(in);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  pump.poll(in);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  pump.poll(in);
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST_F(SdlPump, FocusLossCancelsTheHeldFingerAndQuitIsSeen) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  in.next_frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  pump.handle(e, in);
  EXPECT_FALSE(pump.focused());
  in.next_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Canceled);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  pump.handle(e, in);
  EXPECT_TRUE(pump.focused());
  EXPECT_FALSE(pump.quit_requested());
  e.type = SDL_QUIT;
  pump.handle(e, in);
  EXPECT_TRUE(pump.quit_requested());
}

}  // namespace
}  // namespace engine
