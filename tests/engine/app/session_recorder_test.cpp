// The session's recording against the input it records: device input of every
// kind (a mouse drag merged between frames, two fingers at once, an arrow
// key's swipe, a lost focus that cancels the fingers) written as play-script
// lines, then played through a fresh input system, gives the same touch list,
// keys and focus flag in every frame, and the same frame times.

#include "engine/app/session_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/game_script_host.h"
#include "engine/app/run_control.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/services/settings_store.h"

namespace {

using engine::InputSystem;

struct Frame {
  std::vector<Touch> touches;
  std::vector<std::string> keys;
  bool focus_lost = false;
  float dt = 0;
};

bool same(const Frame& a, const Frame& b) {
  if (a.touches.size() != b.touches.size() || a.keys != b.keys || a.focus_lost != b.focus_lost ||
      a.dt != b.dt)
    return false;
  for (size_t i = 0; i < a.touches.size(); ++i) {
    const Touch &x = a.touches[i], &y = b.touches[i];
    if (x.finger_id != y.finger_id || x.phase != y.phase || !(x.position == y.position) ||
        !(x.delta_position == y.delta_position))
      return false;
  }
  return true;
}

Frame shown(const InputSystem& in, float dt) { return {in.touches(), in.keys(), in.focus_lost(), dt}; }

}  // namespace

TEST(SessionRecorder, DeviceInputPlaysBackAsTheSameFrames) {
  engine::World world;
  InputSystem input;
  engine::SessionRecorder recorder(input);
  input.set_screen_size(720, 1280);
  recorder.begin({});

  // Between-frame device events, one list per frame.
  const engine::PointerKey mouse = 1, finger_a = 1ull << 60, finger_b = (1ull << 60) + 7;
  std::vector<std::function<void()>> events = {
      [&] {
        input.pointer_down(mouse, {100, 200});
      },
      [&] {
        input.pointer_move(mouse, {110, 240});
        input.pointer_move(mouse, {130, 300});  // merged into one movement
      },
      [&] { input.key_pressed("left"); },  // its swipe joins the mouse's finger
      [] {},
      [&] {
        input.pointer_up(mouse, {150, 330});  // a flick: moved, then ended
        input.pointer_down(finger_a, {400, 500});
        input.pointer_down(finger_b, {500, 600});
      },
      [&] {
        input.pointer_move(finger_b, {520, 640});
      },
      [&] { input.lose_focus(); },  // both fingers cancelled
      [&] { input.key_pressed("space"); },
      [&] {
        input.pointer_down(finger_b, {10, 20});
      },
      [&] {
        input.pointer_up(finger_b, {10, 20});
      },
      [] {},
  };
  const float times[] = {0.0167f, 0.0166f, 0.0166f, 0.1f, 2.5f, 0, 0.0167f, 0.0167f, 0.0167f, 0.02f, 0.02f};
  std::vector<Frame> original;
  for (size_t i = 0; i < events.size(); ++i) {
    events[i]();
    recorder.frame_time(times[i]);
    input.next_frame();
    recorder.begin_frame(world);
    original.push_back(shown(input, times[i]));
  }

  auto script = engine::parse_play_script(recorder.text(), "rec.play");
  ASSERT_TRUE(script) << script.error().text() << "\n" << recorder.text();
  InputSystem replayed;
  engine::SettingsStore store;
  engine::GameScriptHost host(store, replayed, [](const std::vector<std::string>&) { return std::string(); });
  host.set_ad_handler([](engine::ScriptCommand::Kind) { return engine::LoadStatus{}; });  // no network here
  engine::ScriptRunner runner(std::move(script.value()), host);
  engine::RunControl control(std::nullopt, &runner);
  ASSERT_TRUE(control.run_before_load()) << control.error()->text();
  EXPECT_EQ(replayed.screen_width(), 720);
  EXPECT_EQ(replayed.screen_height(), 1280);
  std::vector<Frame> again;
  while (control.next() == engine::RunControl::Next::Frame) {
    replayed.next_frame();
    again.push_back(shown(replayed, control.frame_time().value_or(-1)));
  }
  ASSERT_EQ(again.size(), original.size()) << recorder.text();
  for (size_t i = 0; i < original.size(); ++i) EXPECT_TRUE(same(original[i], again[i])) << "frame " << i;
  EXPECT_TRUE(original[6].focus_lost);
  EXPECT_EQ(original[6].touches.size(), 2u);  // the two fingers, cancelled
}
