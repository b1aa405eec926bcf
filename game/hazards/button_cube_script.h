#pragma once
// A floor button: the character's entry presses it (its mesh hides) and, every
// frame while it is pressed, sets the trigger parameter `triggerName` on the
// animator of `Wall` and schedules a release one second later. Each release
// resets that parameter and shows the button again.
//
// Scene-set: Wall (an object with an Animator), triggerName, the button's
// trigger collider and its MeshRenderer.

#include <string>

#include "platform/component.h"

class ButtonCubeScript : public Component {
  GR_COMPONENT(ButtonCubeScript)
 public:
  void reflect(Reflector& r) override;
  void on_trigger_enter(const Contact& other) override;
  void update() override;

  // Releases the button; also the "ResetTrigger" timer.
  void ResetTrigger();

  ObjectRef Wall;
  std::string triggerName;

 private:
  void ShowMesh(bool on);
  bool _trigger = false;
};
