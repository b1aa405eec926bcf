#pragma once
// The settings panel of the start screen: the gear button opens it, "Done"
// closes it. Every choice is made at once and kept (game/ui/comfort_settings.h):
// the two volume sliders (0 to 100) as they move, the switches at each tap.
//
// Scene-set: panel (the object shown and hidden; hidden at start), musicSlider
// and effectsSlider (Sliders from 0 to 100), and the Text objects that read
// "On" or "Off" beside each switch; keysButton (hidden where touch is the
// input), keysCard and moveKeyTexts (the labels of the five key buttons, in
// input::Move order: a tap on one, then a key, binds it; Escape leaves it). Put this on an object that stays
// active: its creation reads the stored choices and applies them for the scene.

#include <vector>

#include "platform/component.h"

class SettingsPanel : public Component {
  GR_COMPONENT(SettingsPanel)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // Bound to the buttons (frame phase of a click).
  void OpenSettings();
  void CloseSettings();
  void ToggleReduceMotion();
  void ToggleReduceFlashing();
  void ToggleHighContrast();
  void ToggleVibration();
  void ToggleFrameReadout();
  void OpenKeys();
  void CloseKeys();
  void ChooseLeftKey();
  void ChooseRightKey();
  void ChooseJumpKey();
  void ChooseCrouchKey();
  void ChoosePauseKey();

  ObjectRef panel;
  ObjectRef musicSlider, effectsSlider;
  ObjectRef reduceMotionText, reduceFlashingText, highContrastText, vibrationText, frameReadoutText;
  ObjectRef keysButton, keysCard;
  std::vector<ObjectRef> moveKeyTexts;

 private:
  void ShowChoices();
  void Choose(int move);
  int _choosing = -1;  // the move waiting for its key, or -1
};
