/*
 * Finds each listener's component anew at every use and hands it the payout. Check and Invoke
 * share receiver_of, so they agree on which components can listen.
 */
#include "game/ads/on_odul.h"

#include "platform/component.h"
#include "platform/scene.h"

namespace {

// Null when the object is gone, lacks the component, or the component is no OdulReceiver;
// dynamic_cast passes a null through.
OdulReceiver* receiver_of(const OdulListener& l) {
  GameObject* o = l.target.get();
  Component* c = o ? o->get_component(l.component) : nullptr;
  return dynamic_cast<OdulReceiver*>(c);
}

}  // namespace

std::string OnODUL::Check() const {
  for (size_t i = 0; i < listeners.size(); ++i) {
    const OdulListener& l = listeners[i];
    std::string where = "listener " + std::to_string(i) + ": ";
    if (!l.target) return where + "no target object";
    OdulReceiver* r = receiver_of(l);
    if (!r) return where + l.target->path() + " has no " + l.component + " that takes the payout";
    if (!r->TakesOdul(l.method)) return where + l.component + " has no payout method " + l.method;
  }
  return {};
}

void OnODUL::Invoke(double amount) const {
  for (const OdulListener& l : listeners)
    if (OdulReceiver* r = receiver_of(l)) r->ReceiveOdul(l.method, amount);
}
