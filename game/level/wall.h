#pragma once
// A wall template's level range: the template may be placed on levels strictly
// between minLevel and maxLevel, with a weight that grows past minLevel. Both
// are set on each wall template; the level generator reads them from the
// template itself (never from copies).

#include "platform/component.h"

class Wall : public Component {
  GR_COMPONENT(Wall)
 public:
  void reflect(Reflector& r) override;

  int minLevel = 0;  // exclusive lower bound; also the base of the weight
  int maxLevel = 0;  // exclusive upper bound
};
