#pragma once
// The super boot's shared state: while it is active walls do not kill.

#include "platform/component.h"

class SuperBoot : public Component {
  GR_COMPONENT(SuperBoot)
 public:
  static bool SuperBootIsActive;
};
