#pragma once
// Runs bound methods each time its object is shown again: every time it
// becomes active in the tree after the first (the start screen coming back
// after a run, not its first appearance). The bindings are records like a
// button's: {"target": path, "component": type, "method": name}.

#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

class ShownAgainEvents : public Component {
  GR_COMPONENT(ShownAgainEvents)
 public:
  void reflect(Reflector& r) override;
  void on_enable() override;

  std::vector<ButtonBinding> onShownAgain;

 private:
  bool _shownBefore = false;
};
