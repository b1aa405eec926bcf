/*
 * Connects the demo's controls to the scene: update() copies the slider to the spinners and label
 * each frame, while ChangeColor() and the self-repeating Burst() set off effects. References are
 * tested before use, so a panel with some left unset still works.
 */
#include "examples/demo/demo_panel.h"

#include <cmath>
#include <string>

#include "platform/scene.h"

void DemoPanel::reflect(Reflector& r) {
  r.value("target", target);
  r.value("hopper", hopper);
  r.value("colors", colors);
  r.value("click", click);
  r.value("sparkles", sparkles);
  r.value("spin_slider", spin_slider);
  r.value("spin_label", spin_label);
  r.value("spinners", spinners);
  r.value("max_spin", max_spin);
  r.value("burst_interval", burst_interval);
  r.value("_colorIndex", color_index_);
  r.method("ChangeColor", &DemoPanel::ChangeColor);
  r.method("Burst", &DemoPanel::Burst);
}

void DemoPanel::start() {
  if (burst_interval > 0) invoke("Burst", burst_interval);
}

void DemoPanel::update() {
  if (!spin_slider) return;
  float v = spin_slider->normalized_value();
  // This overwrites the speed each spinner had before. A slider at half gives 0.5 * 240 = 120
  // degrees per second.
  for (auto& s : spinners)
    if (s) s->speed = v * max_spin;
  if (spin_label) spin_label->set_text("spin " + std::to_string(int(std::lround(v * 100))) + "%");
}

void DemoPanel::ChangeColor() {
  if (!colors.empty()) {
    // The index advances before use, so from 0 the first press shows the second colour; after the
    // last it wraps to 0.
    color_index_ = (color_index_ + 1) % int(colors.size());
    if (target) target->set_color("_Color", colors[size_t(color_index_)]);
  }
  static const int jump = animator_param_id("Jump");
  if (hopper) hopper->set_trigger(jump);
  if (click) click->play();
  if (sparkles) sparkles->play();
}

void DemoPanel::Burst() {
  if (sparkles) sparkles->play();
  // Each burst schedules the next one; start() begins the chain only for a positive interval.
  invoke("Burst", burst_interval);
}
