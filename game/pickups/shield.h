#pragma once
// The shield pickup's shared state. Readers test shieldOff first: true means the
// character is not shielded, whatever shieldOn holds.

#include "platform/component.h"

class Shield : public Component {
  GR_COMPONENT(Shield)
 public:
  static bool shieldOn;   // the character is shielded
  static bool shieldOff;  // the character is not shielded
};
