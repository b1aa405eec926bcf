/*
 * Lets the first enable pass, then on later ones calls the bound methods by name, in list order.
 */
#include "game/ui/shown_again_events.h"

#include <string>

#include "platform/scene.h"

void ShownAgainEvents::reflect(Reflector& r) {
  r.value("onShownAgain", onShownAgain);
  r.value("_shownBefore", _shownBefore);
}

void ShownAgainEvents::on_enable() {
  // The flag is reflected, so a scene that stores it as true makes even the first enable run the
  // bindings.
  if (!_shownBefore) {
    _shownBefore = true;
    return;
  }
  // A handler may change the list: run a copy.
  const std::vector<ButtonBinding> bindings = onShownAgain;
  for (const ButtonBinding& b : bindings) {
    GameObject* target = b.target.get();
    Component* c = target ? target->get_component(b.component) : nullptr;
    const std::string detail = game_object().path() + " onShownAgain (" + b.component + "." + b.method + ")";
    // The call happens inside this test; an empty target, a missing component and an unbound
    // method all end in the same check.
    if (!c || !c->call_method(b.method))
      platform_check_failed("a binding that names no bound method", detail.c_str());
  }
}
