// The kept world in the real window under Xvfb: while the world stands still
// (wholly, or but for one spinning cube) the renderer lays back a kept picture
// (all still, with the text over it: the whole frame), and that picture is the
// world as it stands: every frame, and the frame after anything in it or over
// it changes, pixel for pixel what a renderer that draws the world in full
// every frame shows. The fault to catch is a stale world on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/backend/png_writer.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "support/xvfb_display.h"

namespace engine {
namespace {

class KeptWorldWindow : public ::testing::Test {
 public:  // the changes below reach into the scene
  void SetUp() override {
    std::string why;
    if (!test::ensure_display(&why)) GTEST_SKIP() << "no display for a window test: " << why;
    ::register_all_types(types());
    seed_random(1);
    WindowDesc desc;
    desc.width = 180;
    desc.height = 320;
    desc.vsync = false;
    window = Window::create(desc, &error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window could be made: " << error;
    build_scene();
  }

  // One renderer that keeps the still world and one that draws it in full,
  // with `msaa` samples.
  void open_renderers(int msaa) {
    RendererDesc keeping;
    keeping.msaa_samples = msaa;
    kept = Renderer::create(*window, keeping, &error);
    ASSERT_TRUE(kept) << error;
    RendererDesc full = keeping;
    full.keep_still_world = false;
    drawn = Renderer::create(*window, full, &error);
    ASSERT_TRUE(drawn) << error;
  }

  void build_scene() {
    GameObject* cam = world.create_object("Camera");
    cam->transform().set_local_position({0, 4, -9});
    cam->transform().set_local_rotation(Quat::euler(20, 0, 0));
    camera = cam->add_component<Camera>();
    camera->background = {0.6f, 0.8f, 0.95f, 1};
    GameObject* sun = world.create_object("Sun");
    sun->transform().set_local_rotation(Quat::euler(50, -30, 0));
    light = sun->add_component<Light>();
    cube("Floor", {0, -0.5f, 10}, {8, 1, 40}, {0.5f, 0.5f, 0.9f, 1});
    for (int i = 0; i < 12; ++i)
      cube("Block", {float(i % 4) * 2 - 3, 0.5f, 2 + float(i / 4) * 3}, {1, 1, 1}, {0.9f, 0.5f, 0.3f, 1});
    still = cube("Still", {0, 0.75f, 1}, {1.5f, 1.5f, 1.5f}, {0.3f, 0.8f, 0.4f, 1});
    spinner = cube("Spinner", {2.5f, 1.5f, 0}, {1, 1, 1}, {0.9f, 0.9f, 0.2f, 1});
    GameObject* canvas = world.create_object("Canvas");
    canvas->add_component<Canvas>();
    GameObject* label = world.create_object("Label", canvas);
    auto* rect = label->add_component<RectTransform>();
    rect->size_delta = {800, 300};
    text = label->add_component<Text>();
    text->set_text("PAUSED");
    text->font_size = 200;
  }

  // The scene afresh (the last change undone).
  void rebuild() {
    for (GameObject* root : world.roots()) world.destroy(root);
    world.step_frame(1.0f / 60);  // reclaimed
    spun = 0;
    build_scene();
  }

  GameObject* cube(const char* name, Vec3 at, Vec3 size, Color c) {
    GameObject* o = world.create_object(name);
    o->transform().set_local_position(at);
    o->transform().set_local_scale(size);
    auto* r = o->add_component<MeshRenderer>();
    r->set_mesh("cube");
    r->set_color(c);
    return o;
  }

  // One frame of `r`, read back before it is shown.
  std::vector<uint8_t> frame(Renderer& r) {
    r.draw_scene();
    const std::string path = ::testing::TempDir() + "kept_world.png";
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(r.save_screenshot(path, error)) << error;
    window->swap();
    EXPECT_TRUE(read_png(path, w, h, rgba, error)) << error;
    std::filesystem::remove(path);
    return rgba;
  }

  static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size()) / 4;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
      n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }

  void spin() {
    spun += 7;
    spinner->transform().set_local_rotation(Quat::euler(0, spun, 0));
  }

  World world;
  std::string error;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> kept, drawn;
  Camera* camera = nullptr;
  Light* light = nullptr;
  GameObject* still = nullptr;
  GameObject* spinner = nullptr;
  Text* text = nullptr;
  float spun = 0;
};

// Where a surface drawn over the kept still part meets a still one at the same
// depth (a cube's edge on the floor), the pixel goes to whichever came first;
// in a multisampled frame, the UI's edges are blended over the world's resolved
// pixels rather than over its samples: a few dozen pixels may differ from the
// full draw. Every change below alters well over a thousand.
constexpr size_t kTies = 60;
constexpr size_t kChange = 1000;

struct Change {
  const char* what;
  std::function<void(KeptWorldWindow&)> make;
};

TEST_F(KeptWorldWindow, AKeptWorldIsRedrawnTheFrameAnythingInItChanges) {
  const std::vector<Change> changes = {
      {"a still cube moved",
       [](KeptWorldWindow& t) {
         t.still->transform().set_local_position({-1, 0.75f, 1});
       }},
      {"a still cube turned",
       [](KeptWorldWindow& t) { t.still->transform().set_local_rotation(Quat::euler(0, 30, 0)); }},
      {"a still cube recoloured",
       [](KeptWorldWindow& t) {
         t.still->get_component<MeshRenderer>()->set_color({0.8f, 0.2f, 0.7f, 1});
       }},
      {"a still cube hidden", [](KeptWorldWindow& t) { t.still->set_active(false); }},
      {"the camera moved",
       [](KeptWorldWindow& t) {
         t.camera->transform().set_local_position({0.5f, 4, -9});
       }},
      {"the sky recoloured",
       [](KeptWorldWindow& t) {
         t.camera->background = {0.9f, 0.6f, 0.5f, 1};
       }},
      {"the light dimmed", [](KeptWorldWindow& t) { t.light->intensity = 0.5f; }},
      {"the text over it changed", [](KeptWorldWindow& t) { t.text->set_text("PLAY ON"); }},
  };
  // Wholly still, then still but for the spinning cube (its still part kept,
  // but for a multisampled frame, whose edges the part's own targets would lose).
  for (const int msaa : {0, 4}) {
    drawn.reset();
    kept.reset();
    open_renderers(msaa);
    for (const bool spinning : {false, true}) {
      for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.what) + (spinning ? ", a cube spinning" : ", all still") +
                     (msaa ? ", multisampled" : ""));
        rebuild();
        std::vector<uint8_t> shown;
        for (int i = 0; i < 5; ++i) {
          if (spinning) spin();
          shown = frame(*kept);
          const std::vector<uint8_t> full = frame(*drawn);
          EXPECT_LE(differing(shown, full), kTies)
              << "frame " << i << ": the kept picture is the world as it stands";
        }
        if (msaa && kept->stats().msaa_samples == 0) GTEST_SKIP() << "no multisampling to be had";
        if (!spinning)
          ASSERT_TRUE(kept->stats().frame_kept) << "the frame is laid back from its kept picture";
        else
          ASSERT_EQ(kept->stats().world_layered, msaa == 0)
              << "the still part is laid back under the spinning cube";

        change.make(*this);
        if (spinning) spin();
        const std::vector<uint8_t> after = frame(*kept);
        const std::vector<uint8_t> full = frame(*drawn);
        EXPECT_GT(differing(after, shown), kChange) << "the change shows";
        EXPECT_LE(differing(after, full), kTies)
            << "the frame after the change is the world as it now stands";
        // And it holds still again: kept again, and still right.
        for (int i = 0; i < 3; ++i) {
          if (spinning) spin();
          EXPECT_LE(differing(frame(*kept), frame(*drawn)), kTies);
        }
        EXPECT_TRUE(kept->stats().world_kept || kept->stats().world_layered || (spinning && msaa));
      }
    }
  }
}

}  // namespace
}  // namespace engine
