// Taps and scripted clicks on buttons, their bindings, sliders, and the field
// names that scenes and dumps use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_input.h"
#include "support/name_collector.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Half the 1080 x 1920 reference size, so the canvas scale is 0.5 and a length of 200 in the
// layout covers 100 pixels. Touch positions are in pixels.
constexpr int kW = 540, kH = 960;

Touch touch(TouchPhase phase, Vec2 p, int finger = 0) {
  Touch t;
  t.finger_id = finger;
  t.position = p;
  t.phase = phase;
  return t;
}

// Feeds touches straight to UiInput one frame at a time, without a frame loop. The start button
// counts its clicks on the fixture's shared counter.
class UiTaps : public UiWorld {
 protected:
  void SetUp() override {
    // A 200 x 200 button at the centre: pixels 220..320 by 430..530 on 540 x 960.
    start = button(rect("Start", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}));
  }
  void frame(std::vector<Touch> touches) { ui.handle_touches(touches, kW, kH); }
  UiInput ui;
  Button* start = nullptr;
  // The last point is the button's top right corner. Rectangles include their borders, so it still
  // hits.
  const Vec2 on{270, 480}, off{10, 10}, edge{320, 530};
};

TEST_F(UiTaps, TapClicksOnceAndShowsPressedMeanwhile) {
  frame({touch(TouchPhase::Began, on)});
  EXPECT_TRUE(start->pressed());
  EXPECT_EQ(counter->presses, 0);
  frame({touch(TouchPhase::Stationary, on)});
  EXPECT_TRUE(start->pressed());
  // Clicks although the finger moved from the centre to the corner, because what counts is the
  // button under the touch when it ends.
  frame({touch(TouchPhase::Ended, edge)});
  EXPECT_FALSE(start->pressed());
  EXPECT_EQ(counter->presses, 1);
  frame({});
  EXPECT_EQ(counter->presses, 1);
}

// A click needs both a Began and an Ended on the button. Leaving it in between is allowed, but
// sliding onto it from elsewhere is not.
TEST_F(UiTaps, OnlyATouchThatEndsOnTheSameLiveButtonClicks) {
  struct Case {
    const char* name;
    std::vector<std::pair<TouchPhase, Vec2>> phases;
    int presses;
  };
  const Case cases[] = {
      {"ends elsewhere", {{TouchPhase::Began, {270, 480}}, {TouchPhase::Ended, {10, 10}}}, 0},
      {"off and back on",
       {{TouchPhase::Began, {270, 480}},
        {TouchPhase::Moved, {10, 10}},
        {TouchPhase::Moved, {260, 470}},
        {TouchPhase::Ended, {260, 470}}},
       1},
      {"cancelled", {{TouchPhase::Began, {270, 480}}, {TouchPhase::Canceled, {270, 480}}}, 0},
      {"went down elsewhere",
       {{TouchPhase::Began, {10, 10}}, {TouchPhase::Moved, {270, 480}}, {TouchPhase::Ended, {270, 480}}},
       0},
      {"end never began here", {{TouchPhase::Ended, {270, 480}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one counter and one UiInput, so the count starts again here, and the pressed
    // check below shows that no touch is left over.
    counter->presses = 0;
    for (auto [phase, p] : c.phases) frame({touch(phase, p)});
    EXPECT_EQ(counter->presses, c.presses);
    EXPECT_FALSE(start->pressed());
  }
}

TEST_F(UiTaps, PressedLookFollowsTheFingerOnAndOff) {
  frame({touch(TouchPhase::Began, on)});
  frame({touch(TouchPhase::Moved, off)});
  EXPECT_FALSE(start->pressed());
  frame({touch(TouchPhase::Moved, on)});
  EXPECT_TRUE(start->pressed());
}

TEST_F(UiTaps, ButtonThatStopsBeingClickableMidTapDoesNotClick) {
  frame({touch(TouchPhase::Began, on)});
  start->interactable = false;
  frame({touch(TouchPhase::Ended, on)});
  EXPECT_EQ(counter->presses, 0);

  // The same tap again, but now the whole object goes inactive while the button itself stays
  // interactable.
  start->interactable = true;
  frame({touch(TouchPhase::Began, on)});
  start->game_object().set_active(false);
  frame({touch(TouchPhase::Ended, on)});
  EXPECT_EQ(counter->presses, 0);
  EXPECT_FALSE(start->pressed());
}

TEST_F(UiTaps, SecondFingerTapsItsOwnButton) {
  Button* other = button(rect("Other", canvas, {0, 0}, {0, 0}, {0, 0}, {}, {100, 100}));  // pixels 0..50
  // Touches are told apart by finger id, so both buttons can be held in the same frame.
  frame({touch(TouchPhase::Began, on, 0), touch(TouchPhase::Began, {20, 20}, 1)});
  EXPECT_TRUE(start->pressed());
  EXPECT_TRUE(other->pressed());
  // Both buttons count on the same counter, so the sum goes to 1 here and to 2 when the first
  // finger lifts.
  frame({touch(TouchPhase::Stationary, on, 0), touch(TouchPhase::Ended, {20, 20}, 1)});
  EXPECT_EQ(counter->presses, 1);
  EXPECT_TRUE(start->pressed());
  frame({touch(TouchPhase::Ended, on, 0)});
  EXPECT_EQ(counter->presses, 2);
}

TEST_F(UiTaps, BindingsRunInOrderAndBadOnesAreCheckedErrors) {
  GameObject* second = world.create_object("Second");
  auto* c2 = add<ClickCounter>(second);
  start->on_click.push_back({second->ref(), "ClickCounter", "Press"});
  start->click();
  EXPECT_EQ(counter->presses, 1);
  EXPECT_EQ(c2->presses, 1);

  struct Case {
    const char* name;
    ButtonBinding binding;
    const char* message;
  };
  // Each binding fails at a later step of the lookup: the object, then the component on it, then
  // the method. "Pres" is a prefix of a bound name, so names have to match in full.
  const Case cases[] = {
      {"no target", {ObjectRef{}, "ClickCounter", "Press"}, "no target"},
      {"no such component", {second->ref(), "Slider", "Press"}, "lacks the component"},
      {"no such method", {second->ref(), "ClickCounter", "Pres"}, "does not bind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning replaces the good bindings, so the bad one is the only one that runs.
    start->on_click = {c.binding};
    try {
      start->click();
      // A click that returns normally is the failure here, since a bad binding has to end in a
      // CheckFailure.
      ADD_FAILURE() << "no error";
    } catch (const CheckFailure& e) {
      EXPECT_NE(e.what_part.find(c.message), std::string::npos) << e.what();
      // The detail has to give the path of the button, which is where a wrong binding is found and
      // corrected.
      EXPECT_NE(e.detail.find("/Canvas/Start"), std::string::npos) << e.what();
    }
  }
}

// Hears taps on its object's button, and notes what the bindings had done by then.
class TapListener : public Component, public PointerClickHandler {
  GR_COMPONENT(TapListener)
 public:
  // Stores the count at the time of the call, so a 1 shows that the binding had already run.
  void on_pointer_click() override { heard.push_back(counter->presses); }
  // Null until the test sets it, which must happen before the first click because the handler
  // reads through it.
  ClickCounter* counter = nullptr;
  std::vector<int> heard;
};

TEST_F(UiTaps, ClickHandlersOnTheButtonsObjectHearTheTapInComponentOrder) {
  auto* listener = add<TapListener>(&start->game_object());
  listener->counter = counter;
  frame({touch(TouchPhase::Began, on)});
  frame({touch(TouchPhase::Ended, on)});
  EXPECT_EQ(listener->heard, (std::vector<int>{1}));  // after the Button's bindings
  // A disabled listener hears nothing, while the button still clicks and the counter goes to 2.
  listener->set_enabled(false);
  EXPECT_EQ(click_object(&start->game_object()), "");
  EXPECT_EQ(listener->heard, (std::vector<int>{1}));
  EXPECT_EQ(counter->presses, 2);
}

// click_object returns an empty string when it clicked and otherwise the reason why it did not.
TEST_F(UiTaps, ScriptedClickChecksTheButtonFirst) {
  EXPECT_EQ(click_object(&start->game_object()), "");
  EXPECT_EQ(counter->presses, 1);

  GameObject* plain = world.create_object("Plain", canvas);
  EXPECT_NE(click_object(nullptr), "");
  EXPECT_NE(click_object(plain).find("has no Button"), std::string::npos);
  start->interactable = false;
  EXPECT_NE(click_object(&start->game_object()).find("not interactable"), std::string::npos);
  start->interactable = true;
  start->set_enabled(false);
  EXPECT_NE(click_object(&start->game_object()).find("disabled"), std::string::npos);
  start->set_enabled(true);
  // Start itself is untouched, but an inactive ancestor makes it inactive too.
  canvas->set_active(false);
  EXPECT_NE(click_object(&start->game_object()).find("not active"), std::string::npos);
  // Still 1 from the first click, so none of the refused ones ran a binding.
  EXPECT_EQ(counter->presses, 1);
}

class UiSlider : public UiWorld {
 protected:
  void SetUp() override {
    // The bar is 1000 x 100 in canvas units, which is 500 x 50 pixels at the scale of 0.5.
    GameObject* bar = rect("Bar", canvas, {0, 0}, {0, 0}, {0, 0}, {}, {1000, 100});  // pixels 0..500
    slider = add<Slider>(bar);
    fill = full("Fill", bar);
    // Both horizontal anchors start at 0, so the handle is a point on the bar's length, 40 wide,
    // that moves when the slider shifts the two together.
    handle = rect("Handle", bar, {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {40, 0});
    slider->fill = fill->ref();
    slider->handle = handle->ref();
  }
  RectTransform& rt(GameObject* o) { return *o->get_component<RectTransform>(); }
  Slider* slider = nullptr;
  GameObject* fill = nullptr;
  GameObject* handle = nullptr;
};

TEST_F(UiSlider, ValueIsClampedAndPartsFollowIt) {
  slider->min_value = 10;
  slider->max_value = 30;
  struct Case {
    float set, value, normalized;
  };
  // With a range of 10 to 30, the value 15 gives (15 - 10) / 20 = 0.25. The fill stretches from 0
  // to that fraction and both handle anchors sit on it.
  for (Case c : {Case{15, 15, 0.25f}, Case{-5, 10, 0}, Case{99, 30, 1}, Case{30, 30, 1}}) {
    SCOPED_TRACE(c.set);
    slider->set_value(c.set);
    EXPECT_EQ(slider->value(), c.value);
    EXPECT_EQ(slider->normalized_value(), c.normalized);
    EXPECT_EQ(rt(fill).anchor_min.x, 0);
    EXPECT_EQ(rt(fill).anchor_max.x, c.normalized);
    EXPECT_EQ(rt(handle).anchor_min.x, c.normalized);
    EXPECT_EQ(rt(handle).anchor_max.x, c.normalized);
    EXPECT_EQ(rt(fill).anchor_max.y, 1);  // the other axis stays as the scene set it
  }
  // An empty or reversed range pins the value at the minimum.
  slider->max_value = 10;
  // The range is now 10 to 10, where the fraction would divide by zero, so it has to come out as
  // 0.
  slider->set_value(20);
  EXPECT_EQ(slider->value(), 10);
  EXPECT_EQ(slider->normalized_value(), 0);
}

TEST_F(UiSlider, MaximumChangedDirectlyIsCaughtUpInLateUpdate) {
  slider->max_value = 100;
  slider->set_value(50);
  // Writing the field moves no parts, so late_update has to do it: 50 of 200 is 0.25. With a
  // maximum of 40 below, the value is also clamped.
  slider->max_value = 200;  // as a level build sets the length
  slider->late_update();
  EXPECT_EQ(slider->value(), 50);
  EXPECT_EQ(rt(fill).anchor_max.x, 0.25f);
  slider->max_value = 40;
  slider->late_update();
  EXPECT_EQ(slider->value(), 40);
  EXPECT_EQ(rt(handle).anchor_min.x, 1);
}

TEST_F(UiSlider, InteractableSliderFollowsTheFinger) {
  UiInput ui;
  slider->max_value = 10;
  ui.handle_touches({touch(TouchPhase::Began, {100, 20})}, kW, kH);
  EXPECT_EQ(slider->value(), 0);  // not interactable: a touch leaves it alone
  // Ends the ignored touch before the flag changes, so that the next Began starts a new one.
  ui.handle_touches({touch(TouchPhase::Ended, {100, 20})}, kW, kH);
  slider->interactable = true;
  // Pixel 100 of the 500 on the bar is 0.2 of the range of 0 to 10, so the value is 2.
  ui.handle_touches({touch(TouchPhase::Began, {100, 20})}, kW, kH);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  // A drag that began on the bar keeps it. The height no longer matters and the value is clamped
  // at the maximum.
  ui.handle_touches({touch(TouchPhase::Moved, {900, 700})}, kW, kH);  // past the end, off the bar
  EXPECT_FLOAT_EQ(slider->value(), 10);
  // The frame in which the touch ends still moves the slider: 250 of 500 pixels gives 5.
  ui.handle_touches({touch(TouchPhase::Ended, {250, 700})}, kW, kH);
  EXPECT_FLOAT_EQ(slider->value(), 5);
  ui.handle_touches({touch(TouchPhase::Began, {400, 500})}, kW, kH);  // not on the bar
  EXPECT_FLOAT_EQ(slider->value(), 5);
}

TEST(UiFields, DumpsShowTheNamesScriptsAskFor) {
  struct Case {
    std::unique_ptr<Component> component;
    std::vector<const char*> names;
  };
  Case cases[] = {
      {std::make_unique<Text>(), {"text", "font_size", "color", "align"}},
      {std::make_unique<Button>(), {"interactable", "on_click"}},
      {std::make_unique<Slider>(), {"value", "min", "max", "fill", "handle"}},
      {std::make_unique<Image>(), {"color", "shape", "sprite"}},
      {std::make_unique<RectTransform>(),
       {"anchor_min", "anchor_max", "pivot", "anchored_position", "size_delta"}},
      {std::make_unique<Canvas>(), {"sort_order"}},
  };
  // Taken by reference because a Case holds a unique_ptr and cannot be copied. Only missing names
  // fail; a component may reflect more than those listed.
  for (Case& c : cases) {
    NameCollector r;
    c.component->reflect(r);
    for (const char* n : c.names) EXPECT_TRUE(r.has(n)) << c.component->type_name() << " lacks " << n;
  }
}

}  // namespace
}  // namespace engine
