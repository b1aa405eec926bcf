#pragma once
// Scatters cubes of the given colours around its object at start: a backdrop
// that shows off many instances at little cost.

#include <vector>

#include "platform/component.h"

class CubeField : public Component {
  GR_COMPONENT(CubeField)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  int count = 60;
  Vec3 area{30, 6, 40};         // the box they are spread over, units
  Vec3 keep_clear{8, 20, 100};  // no cube within this box around the centre (the play area)
  float min_size = 0.4f, max_size = 1.6f;
  float spin_fraction = 0.3f;  // share of cubes that also spin
  std::vector<Color> colors;
};
