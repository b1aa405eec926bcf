#pragma once
// The demo's controls: the button gives the creature its next colour, makes it
// hop, plays the click and bursts the sparkles; the slider sets how fast the
// cubes spin.

#include <vector>

#include "examples/demo/spinner.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/render.h"
#include "platform/ui.h"

class DemoPanel : public Component {
  GR_COMPONENT(DemoPanel)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // Bound to the button.
  void ChangeColor();
  // Runs every `burst_interval` seconds on its own.
  void Burst();

  ComponentRef<MeshRenderer> target;
  ComponentRef<Animator> hopper;  // gets the "Jump" trigger
  std::vector<Color> colors;
  ComponentRef<AudioSource> click;
  ComponentRef<ParticleSystem> sparkles;
  ComponentRef<Slider> spin_slider;
  ComponentRef<Text> spin_label;
  std::vector<ComponentRef<Spinner>> spinners;
  float max_spin = 240;         // degrees per second at the slider's end
  float burst_interval = 2.5f;  // seconds

 private:
  int color_index_ = 0;
};
