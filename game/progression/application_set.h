#pragma once
// Start-up settings of the program: asks the platform for 60 frames per second
// when created. On an object of the loading screen, the first scene opened.

#include "platform/component.h"

class ApplicationSet : public Component {
  GR_COMPONENT(ApplicationSet)
 public:
  static constexpr int TargetFrameRate = 60;

  void reflect(Reflector& r) override { (void)r; }
  void awake() override;
};
