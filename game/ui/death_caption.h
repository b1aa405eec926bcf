#pragma once
// The death screen's line under its title: what killed the character when that
// was a hazard with a `DeathCause`, and the text the scene gave the line (the
// wall's) otherwise. Put it on the object of that Text.

#include <string>

#include "platform/component.h"

class DeathCaption : public Component {
  GR_COMPONENT(DeathCaption)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void late_update() override;

 private:
  std::string _wallText;  // the scene's own text, kept when the component wakes
};
