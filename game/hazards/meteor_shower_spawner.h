#pragma once
// A meteor shower: at start, 5 to maxCount - 1 meteors placed high above the
// floor around the spawner, at whole-number positions, as its children.
//
// Scene-set: Meteors (the first template is used), maxCount, xAround,
// yAround, zAround (ranges, cut to whole numbers).

#include <vector>

#include "platform/component.h"

class MeteorShowerSpawner : public Component {
  GR_COMPONENT(MeteorShowerSpawner)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  void CreateLineHead();

  std::vector<TemplateRef> Meteors;
  int maxCount = 20;  // exclusive bound of the count
  // A file may not ask for more: each meteor is an object with a body, and a
  // few thousand falling together take seconds a frame.
  static constexpr int kMaxCountLimit = 200;
  Vec2 xAround{-8, 8};   // world x range
  Vec2 yAround{20, 50};  // world y range
  Vec2 zAround{-5, 5};   // z offset from the spawner
};
