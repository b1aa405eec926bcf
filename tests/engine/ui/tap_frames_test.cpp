// Taps through the whole frame loop: input injected for the next frame, the
// button clicked in the frame its touch ends, and the game still seeing every
// touch of the tap.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/ui_input.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Notes each frame's first touch, and when its method is clicked.
class TouchWatcher : public Component {
  GR_COMPONENT(TouchWatcher)
 public:
  void reflect(Reflector& r) override { r.method("Clicked", &TouchWatcher::Clicked); }
  void update() override {
    ++frame;
    if (input::touch_count() > 0) phases.push_back(input::get_touch(0).phase);
  }
  void Clicked() { clicked_before_update.push_back(frame + 1); }
  int frame = 0;
  std::vector<TouchPhase> phases;
  std::vector<int> clicked_before_update;  // the frame whose update followed the click
};

TEST(TapFrames, TapClicksInItsEndFrameAndReachesTheTouchList) {
  TestWorld w;
  auto& input = w.add_system<InputSystem>();
  w.add_system<UiInput>();
  GameObject* canvas = w.object("Canvas");
  w.add<Canvas>(canvas);
  GameObject* go = w.object("Go", canvas);
  auto* rt = w.add<RectTransform>(go);
  rt->size_delta = {1080, 1920};  // the whole screen
  auto* button = w.add<Button>(go);
  auto* watcher = w.add<TouchWatcher>(w.object("Watcher"));
  button->on_click.push_back({watcher->game_object().ref(), "TouchWatcher", "Clicked"});

  input.inject_touch(TouchPhase::Began, 270, 480);
  input.inject_touch(TouchPhase::Ended, 270, 480);
  w.step();
  EXPECT_TRUE(button->pressed());
  w.step(2);
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(watcher->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
  EXPECT_EQ(watcher->clicked_before_update, (std::vector<int>{2}));

  // A key's swipe is a touch like any other: it begins and ends on this
  // full-screen button, so it clicks it too, and the game sees all three phases.
  input.inject_key("left");
  w.step(3);
  EXPECT_EQ(watcher->clicked_before_update.size(), 2u);
  EXPECT_EQ(watcher->phases.size(), 5u);
}

}  // namespace
}  // namespace engine
