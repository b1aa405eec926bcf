#pragma once
// Keeps exactly one object carrying it alive across scene loads: at creation,
// when another active object already carries one, its own object is removed;
// otherwise its object is kept alive. Meant for the ad service's object, so the
// service is created once per program run. Put it on a root object.

#include "platform/component.h"

class UnikDontDestroy : public Component {
  GR_COMPONENT(UnikDontDestroy)
 public:
  void awake() override;
};
