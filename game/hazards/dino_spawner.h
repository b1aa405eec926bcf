#pragma once
// Places one creature at start, at a node drawn at random among the spawner's
// own node and its active descendants, turned -90 degrees about y, as a child
// of the spawner. Scene-set: dinos (creature templates; the first is used).

#include <vector>

#include "platform/component.h"

class DinoSpawner : public Component {
  GR_COMPONENT(DinoSpawner)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  void CreateDino();

  std::vector<TemplateRef> dinos;
};
