// The touch list the game reads: phases over frames from a mouse or fingers,
// injected touches, and the swipes that keys and scripts make.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_system.h"

namespace engine {
namespace {

constexpr PointerKey kMouse = 1, kFingerA = 100, kFingerB = 200;

struct Seen {
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;
};

// One frame; the list must hold exactly one touch.
Seen only_touch(InputSystem& in) {
  in.next_frame();
  EXPECT_EQ(in.touches().size(), 1u);
  if (in.touches().empty()) return {TouchPhase::Canceled, {-1, -1}, {}};
  const Touch& t = in.touches()[0];
  return {t.phase, t.position, t.delta_position};
}

void expect_seen(const Seen& s, TouchPhase phase, Vec2 position, Vec2 delta) {
  EXPECT_EQ(s.phase, phase);
  EXPECT_EQ(s.position, position);
  EXPECT_EQ(s.delta, delta);
}

TEST(TouchInput, MousePressHoldMoveRelease) {
  InputSystem in;
  in.pointer_down(kMouse, {100, 200});
  expect_seen(only_touch(in), TouchPhase::Began, {100, 200}, {});
  EXPECT_EQ(in.touches()[0].finger_id, 0);
  expect_seen(only_touch(in), TouchPhase::Stationary, {100, 200}, {});
  // Every movement between two frames is one Moved, measured from the last frame.
  in.pointer_move(kMouse, {110, 200});
  in.pointer_move(kMouse, {130, 260});
  expect_seen(only_touch(in), TouchPhase::Moved, {130, 260}, {30, 60});
  expect_seen(only_touch(in), TouchPhase::Stationary, {130, 260}, {});
  in.pointer_up(kMouse, {130, 260});
  expect_seen(only_touch(in), TouchPhase::Ended, {130, 260}, {});
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());
  // A move with the button up is no touch.
  in.pointer_move(kMouse, {1, 1});
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());
}

TEST(TouchInput, QuickGesturesKeepEveryPhase) {
  InputSystem in;
  // Press and release between two frames: Began, then Ended.
  in.pointer_down(kMouse, {50, 50});
  in.pointer_up(kMouse, {50, 50});
  expect_seen(only_touch(in), TouchPhase::Began, {50, 50}, {});
  expect_seen(only_touch(in), TouchPhase::Ended, {50, 50}, {});
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());

  // A flick: the release lands somewhere new, so the movement shows before the end.
  in.pointer_down(kMouse, {50, 50});
  expect_seen(only_touch(in), TouchPhase::Began, {50, 50}, {});
  in.pointer_move(kMouse, {60, 50});
  in.pointer_up(kMouse, {200, 50});
  expect_seen(only_touch(in), TouchPhase::Moved, {200, 50}, {150, 0});
  expect_seen(only_touch(in), TouchPhase::Ended, {200, 50}, {});
}

TEST(TouchInput, FingersKeepTheirOrderAndReuseFreedIds) {
  InputSystem in;
  in.pointer_down(kFingerA, {10, 10});
  in.next_frame();
  in.pointer_down(kFingerB, {20, 20});
  in.next_frame();
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_EQ(in.touches()[0].finger_id, 0);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touches()[1].finger_id, 1);
  EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);

  in.pointer_up(kFingerA, {10, 10});
  in.next_frame();  // A ends; its id is still taken in this frame
  in.pointer_down(kMouse, {30, 30});
  in.next_frame();
  ASSERT_EQ(in.touches().size(), 2u);
  // B went down first, so it is first now; the newcomer takes the freed id 0.
  EXPECT_EQ(in.touches()[0].finger_id, 1);
  EXPECT_EQ(in.touches()[1].finger_id, 0);
  EXPECT_EQ(in.touches()[1].position, (Vec2{30, 30}));
}

TEST(TouchInput, FocusLossCancelsFingersAndDropsQueuedInput) {
  InputSystem in;
  in.pointer_down(kFingerA, {10, 10});
  in.next_frame();
  in.pointer_move(kFingerA, {40, 10});
  in.pointer_down(kFingerB, {20, 20});  // never shown
  in.inject_key("space");
  EXPECT_FALSE(in.focus_lost());
  in.lose_focus();
  expect_seen(only_touch(in), TouchPhase::Canceled, {10, 10}, {});
  EXPECT_FALSE(in.key_down("space"));
  EXPECT_TRUE(in.focus_lost()) << "the game hears of it in the next frame";
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());
  EXPECT_FALSE(in.focus_lost()) << "and in that frame only";
}

TEST(TouchInput, InjectedTouchesShowExactlyAsGiven) {
  InputSystem in;
  in.inject_touch(TouchPhase::Began, 100, 100);
  in.inject_touch(TouchPhase::Moved, 100, 180);  // queued: the frame after
  expect_seen(only_touch(in), TouchPhase::Began, {100, 100}, {});
  expect_seen(only_touch(in), TouchPhase::Moved, {100, 180}, {0, 80});
  // Between injected phases the finger stays down.
  expect_seen(only_touch(in), TouchPhase::Stationary, {100, 180}, {});
  in.inject_touch(TouchPhase::Ended, 300, 180);  // ends where it says, no extra Moved
  expect_seen(only_touch(in), TouchPhase::Ended, {300, 180}, {200, 0});
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());

  // A movement whose Began was never injected is shown as a Moved all the same.
  in.inject_touch(TouchPhase::Moved, 5, 5);
  expect_seen(only_touch(in), TouchPhase::Moved, {5, 5}, {});
  in.inject_touch(TouchPhase::Canceled, 5, 5);
  expect_seen(only_touch(in), TouchPhase::Canceled, {5, 5}, {});
}

// What the game's recogniser needs of a swipe: a Moved that passes screen
// width / 15 (integer pixels) vertically, or a third of that sideways, in the
// swipe's direction, and nothing on the other axis.
void expect_swipe(InputSystem& in, Swipe dir) {
  int w = in.screen_width(), h = in.screen_height();
  Vec2 centre{w * 0.5f, h * 0.5f};
  float vertical = float(w / 15), sideways = vertical / 3;
  Seen began = only_touch(in);
  expect_seen(began, TouchPhase::Began, centre, {});
  Seen moved = only_touch(in);
  EXPECT_EQ(moved.phase, TouchPhase::Moved);
  Vec2 d = moved.position - centre;
  switch (dir) {
    case Swipe::Up:
      EXPECT_GT(d.y, vertical * 2);
      EXPECT_EQ(d.x, 0);
      break;
    case Swipe::Down:
      EXPECT_LT(d.y, -vertical * 2);
      EXPECT_EQ(d.x, 0);
      break;
    case Swipe::Right:
      EXPECT_GT(d.x, sideways * 2);
      EXPECT_EQ(d.y, 0);
      break;
    case Swipe::Left:
      EXPECT_LT(d.x, -sideways * 2);
      EXPECT_EQ(d.y, 0);
      break;
  }
  EXPECT_EQ(moved.delta, d);
  expect_seen(only_touch(in), TouchPhase::Ended, moved.position, {});
}

TEST(TouchInput, SwipesFromScriptsAndKeysAreTheSame) {
  struct Case {
    const char* key;
    Swipe dir;
  };
  const Case cases[] = {{"left", Swipe::Left}, {"a", Swipe::Left}, {"right", Swipe::Right},
                        {"D", Swipe::Right},   {"up", Swipe::Up},  {"w", Swipe::Up},
                        {"down", Swipe::Down}, {"s", Swipe::Down}};
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(w) + "x" + std::to_string(h));
      InputSystem in;
      in.set_screen_size(w, h);
      in.inject_swipe(c.dir);
      expect_swipe(in, c.dir);
      in.next_frame();
      EXPECT_TRUE(in.touches().empty());

      // The key swipes the same way and also reads as pressed, in its first frame only.
      in.inject_key(c.key);
      Seen began = only_touch(in);
      EXPECT_EQ(began.phase, TouchPhase::Began);
      EXPECT_TRUE(in.key_down(normalize_key_name(c.key)));
      in.next_frame();
      EXPECT_FALSE(in.key_down(c.key));
    }
  }
}

TEST(TouchInput, QueuedSwipesFollowEachOther) {
  InputSystem in;
  in.inject_swipe(Swipe::Left);
  in.inject_key("right");
  expect_swipe(in, Swipe::Left);
  expect_swipe(in, Swipe::Right);
  in.next_frame();
  EXPECT_TRUE(in.touches().empty());
  EXPECT_FALSE(in.swipe_in_progress());
}

TEST(TouchInput, KeysReadForOneFrameByName) {
  InputSystem in;
  in.inject_key("Escape");
  in.inject_key("space");
  in.inject_key("a", /*swipe=*/false);
  in.next_frame();
  EXPECT_TRUE(in.key_down("escape"));
  EXPECT_TRUE(in.key_down("SPACE"));
  EXPECT_TRUE(in.key_down("a"));
  EXPECT_FALSE(in.key_down("d"));
  EXPECT_TRUE(in.touches().empty());  // none of these swipes
  in.next_frame();
  EXPECT_FALSE(in.key_down("escape"));
}

TEST(TouchInput, GameReadsTheCurrentSystem) {
  {
    InputSystem in;
    in.set_screen_size(1080, 1920);
    in.inject_touch(TouchPhase::Began, 7, 9);
    in.inject_key("return");
    in.next_frame();
    EXPECT_EQ(input::screen_width(), 1080);
    EXPECT_EQ(input::screen_height(), 1920);
    ASSERT_EQ(input::touch_count(), 1);
    EXPECT_EQ(input::get_touch(0).position, (Vec2{7, 9}));
    EXPECT_TRUE(input::key_down("return"));
  }
  // Without one: no touches, no keys, the default portrait screen.
  EXPECT_EQ(input::touch_count(), 0);
  EXPECT_FALSE(input::key_down("return"));
  EXPECT_EQ(input::screen_width(), 540);
  EXPECT_EQ(input::screen_height(), 960);
}

}  // namespace
}  // namespace engine
