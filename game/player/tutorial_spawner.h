#pragma once
// Brings in the tutorial on a player's first runs: while the stored
// "currentlevel" is 0 (the four tutorial steps never finished), it places a
// copy of the hint holder template (root named "Tutorial", so the copy is
// "Tutorial(Clone)") under its own object and has the character find it.
//
// Scene-set: Tutorial (the template: four hint children, left, right, up and
// down, each inactive), Player (the character's PlayerController). Put it on the
// canvas, where the hints are drawn.

#include "game/player/player_controller.h"
#include "platform/component.h"

class TutorialSpawner : public Component {
  GR_COMPONENT(TutorialSpawner)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  TemplateRef Tutorial;
  ComponentRef<PlayerController> Player;
};
