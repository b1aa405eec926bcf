// Where UI elements land on screens of different sizes, which button a point
// hits, and in which order elements draw.

#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_input.h"
#include "ui_fixture.h"

namespace engine {
namespace {

struct Screen {
  int width, height;
};
constexpr Screen kSmall{540, 960}, kReference{1080, 1920}, kLandscape{1920, 1080};

TEST(UiScale, ReferenceAlwaysFitsTheWindow) {
  EXPECT_EQ(ui_canvas_scale(540, 960), 0.5f);
  EXPECT_EQ(ui_canvas_scale(1080, 1920), 1.0f);
  EXPECT_EQ(ui_canvas_scale(1920, 1080), 0.5625f);  // the height limits a landscape window
  EXPECT_EQ(ui_canvas_scale(1080, 2400), 1.0f);     // a tall phone: the width limits
  EXPECT_EQ(ui_canvas_scale(0, 0), 0.0f);
}

const UiElement* element_of(const std::vector<UiElement>& layout, const GameObject* o) {
  for (const UiElement& e : layout)
    if (e.object == o) return &e;
  return nullptr;
}

// Anchored three ways inside a full-screen panel; each case gives the rectangle
// (pixels, y up) expected on each screen.
struct AnchorCase {
  const char* name;
  Vec2 anchor_min, anchor_max, pivot, position, size;
  UiRect on_small, on_reference, on_landscape;
};
const AnchorCase kAnchorCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {220, 455, 100, 50},
     {440, 910, 200, 100},
     {903.75f, 511.875f, 112.5f, 56.25f}},
    {"top right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-20, -40},
     {100, 100},
     {480, 890, 50, 50},
     {960, 1780, 100, 100},
     {1852.5f, 1001.25f, 56.25f, 56.25f}},
    {"stretched along the bottom",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 30},
     {-40, 120},
     {10, 15, 520, 60},
     {20, 30, 1040, 120},
     {11.25f, 16.875f, 1897.5f, 67.5f}},
};

class UiLayout : public UiWorld {};

TEST_F(UiLayout, AnchoredButtonsAreHitAtTheirCornersAndNotJustOutside) {
  GameObject* panel = full("Panel", canvas);
  for (const AnchorCase& c : kAnchorCases) {
    GameObject* o = rect(c.name, panel, c.anchor_min, c.anchor_max, c.pivot, c.position, c.size);
    Button* b = button(o);
    for (auto [screen, expected] : {std::pair{kSmall, c.on_small}, std::pair{kReference, c.on_reference},
                                    std::pair{kLandscape, c.on_landscape}}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(screen.width) + "x" +
                   std::to_string(screen.height));
      auto layout = layout_ui(screen.width, screen.height);
      const UiElement* e = element_of(layout, o);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->rect, expected);
      const UiRect& r = expected;
      for (Vec2 corner :
           {Vec2{r.x, r.y}, Vec2{r.right(), r.y}, Vec2{r.x, r.top()}, Vec2{r.right(), r.top()}}) {
        EXPECT_EQ(hit_button(layout, corner), b) << corner.x << "," << corner.y;
        Vec2 out{corner.x + (corner.x == r.x ? -1.0f : 1.0f), corner.y + (corner.y == r.y ? -1.0f : 1.0f)};
        EXPECT_EQ(hit_button(layout, out), nullptr) << out.x << "," << out.y;
      }
    }
    world.destroy(o);
  }
}

TEST_F(UiLayout, CanvasCoversTheWindowAndScalesNest) {
  // A 400 x 400 panel at the centre, shrunk to half by its Transform; its
  // top-right child follows the shrink, and so does its font scale.
  GameObject* panel = rect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
  panel->transform().set_local_scale({0.5f, 0.5f, 1});
  GameObject* corner = rect("Corner", panel, {1, 1}, {1, 1}, {1, 1}, {}, {100, 100});
  GameObject* plain = world.create_object("Plain", panel);  // no RectTransform: the parent's rectangle
  auto layout = layout_ui(kReference.width, kReference.height);
  EXPECT_EQ(element_of(layout, canvas)->rect, (UiRect{0, 0, 1080, 1920}));
  EXPECT_EQ(element_of(layout, panel)->rect, (UiRect{440, 860, 200, 200}));
  EXPECT_EQ(element_of(layout, corner)->rect, (UiRect{590, 1010, 50, 50}));
  EXPECT_EQ(element_of(layout, corner)->scale, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(element_of(layout, plain)->rect, element_of(layout, panel)->rect);
  EXPECT_EQ(element_of(layout, corner)->depth, 2);
}

TEST_F(UiLayout, TopmostActiveInteractableButtonWins) {
  // Siblings: the later one draws on top. Each row removes the top one's claim.
  GameObject* under = full("Under", canvas);
  GameObject* over = full("Over", canvas);
  GameObject* child = full("Child", under);  // drawn after Under, before Over
  Button* b_under = button(under);
  Button* b_over = button(over);
  Button* b_child = button(child);
  Vec2 p{270, 480};
  auto hit = [&] { return hit_button(layout_ui(kSmall.width, kSmall.height), p); };
  EXPECT_EQ(hit(), b_over);
  b_over->interactable = false;
  EXPECT_EQ(hit(), b_child);
  b_child->set_enabled(false);
  EXPECT_EQ(hit(), b_under);
  b_child->set_enabled(true);
  under->set_active(false);  // takes its child with it
  EXPECT_EQ(hit(), nullptr);
  under->set_active(true);
  EXPECT_EQ(hit(), b_child);

  // A canvas that sorts later draws over this one wherever it sits.
  GameObject* top_canvas = new_canvas("TopCanvas", 5);
  Button* b_top = button(full("Top", top_canvas));
  EXPECT_EQ(hit(), b_top);
  top_canvas->get_component<Canvas>()->sort_order = -1;
  EXPECT_EQ(hit(), b_child);
  top_canvas->get_component<Canvas>()->set_enabled(false);
  auto layout = layout_ui(kSmall.width, kSmall.height);
  EXPECT_EQ(element_of(layout, &b_top->game_object()), nullptr);
}

TEST_F(UiLayout, DrawOrderIsCanvasSortThenHierarchy) {
  GameObject* a = full("A", canvas);
  GameObject* a1 = full("A1", a);
  GameObject* b = full("B", canvas);
  GameObject* back = new_canvas("Back", -2);
  GameObject* hidden = full("Hidden", back);
  hidden->set_active(false);
  GameObject* front = new_canvas("Front", 3);
  std::vector<const GameObject*> order;
  for (const UiElement& e : layout_ui(kSmall.width, kSmall.height)) order.push_back(e.object);
  EXPECT_EQ(order, (std::vector<const GameObject*>{back, canvas, a, a1, b, front}));
}

}  // namespace
}  // namespace engine
