#pragma once
// The global sound switch, on the object that plays the music (it carries the
// music's AudioSource). Not stored: every program start begins with sound on.
//
// Scene-set: nothing on the component; the objects "_Scripts", "Astroid" and
// "WinCollect" are expected to carry the shared effect sources it mutes.

#include "platform/component.h"

class ThemeController : public Component {
  GR_COMPONENT(ThemeController)
 public:
  void reflect(Reflector& r) override;
  // The music's source takes the player's music volume (the others are effects).
  void awake() override;

  // Flips the switch: mutes (sound was on) or unmutes (sound was off) the music
  // and the three shared sources, then flips both flags. Bound to both sound
  // buttons; frame phase of a button click.
  void ThemeSoundOC();

  // Sound is on while both are true; they are always flipped together.
  static bool Control;
  static bool ThemeFlag;
};
