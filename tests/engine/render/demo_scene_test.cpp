// The demo scene headless: it loads, its button works through its binding, and
// the slider drives the spinners.

#include "engine/assets/scene_loader.h"
#include "examples/demo/demo_panel.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "render_fixture.h"

namespace engine {
namespace {

class DemoScene : public RenderWorldTest {
 protected:
  // A failed load stops here with the loader's own message, and gtest then skips the test body, so
  // the lookups below never run on a half-loaded scene.
  void SetUp() override {
    auto status = loader.load_now("Demo");
    ASSERT_TRUE(status) << status.error().text();
    frames(2);
  }
  SceneLoader loader{world};
};

TEST_F(DemoScene, ButtonRecoloursHopsClicksAndBursts) {
  auto* renderer = scene::find("/Grumlet")->get_component<MeshRenderer>();
  auto* sparkles = scene::find("/Sparkles")->get_component<ParticleSystem>();
  auto* click = scene::find("/Click")->get_component<AudioSource>();
  auto* anim = scene::find("/Grumlet")->get_component<Animator>();
  ASSERT_TRUE(renderer && sparkles && click && anim);
  Color before = renderer->get_color();
  // Particles left from before the click would satisfy the check for a non-empty system, so they
  // are removed first.
  sparkles->clear();

  scene::find("/Canvas/Panel/ColorButton")->get_component<Button>()->click();
  EXPECT_NE(renderer->get_color(), before);
  EXPECT_TRUE(sparkles->is_playing());
  EXPECT_FALSE(sparkles->particles().empty());
  EXPECT_TRUE(click->is_playing());
  // Colour, particles and sound are checked straight after the click, but the animator is given a
  // few frames to reach its state.
  frames(3);
  EXPECT_EQ(anim->current_state(), "Hop");
}

TEST_F(DemoScene, SliderSetsTheSpinSpeedAndItsLabel) {
  auto* slider = scene::find("/Canvas/Panel/SpinSlider")->get_component<Slider>();
  auto* spinner = scene::find("/Cubes/Coral")->get_component<Spinner>();
  auto* label = scene::find("/Canvas/Panel/SpinLabel")->get_component<Text>();
  // The value goes through the slider itself, so both the speed of 60 and the "25%" text must come
  // from its bindings.
  slider->set_value(0.25f);
  frames(1);
  EXPECT_FLOAT_EQ(spinner->speed, 60);
  EXPECT_EQ(label->text(), "spin 25%");
}

}  // namespace
}  // namespace engine
