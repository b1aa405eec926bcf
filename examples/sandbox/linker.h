#pragma once
// Sandbox: holds references into its own template (remapped in every copy) and
// turns about the y axis.

#include "examples/sandbox/blinker.h"
#include "platform/component.h"

class Linker : public Component {
  GR_COMPONENT(Linker)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  ObjectRef tip;                     // inside the template
  ComponentRef<Blinker> tipBlinker;  // inside the template
  float spinSpeed = 90;              // degrees per second
  int frames = 0;
};
