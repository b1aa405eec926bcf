#pragma once
// Places one beam head at start, at a random whole-number spot across the
// floor (x from -2 to 1, y from 0 to 4) at the spawner's own z, as a child of
// the spawner. Scene-set: lineHeads (the first template is used).

#include <vector>

#include "platform/component.h"

class LineSpawner : public Component {
  GR_COMPONENT(LineSpawner)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  void CreateLineHead();

  std::vector<TemplateRef> lineHeads;
};
