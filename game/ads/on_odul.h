#pragma once
// OnODUL: the ad service's payout event. Its listeners are set in the scene as
// {target object, component type, method}; each receives the reward amount.
// A component that can listen implements OdulReceiver and names the methods it
// takes. Main thread.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/reflect.h"
#include "platform/ui.h"

class OdulReceiver {
 public:
  virtual ~OdulReceiver() = default;
  // Runs `method` with the amount; false when this component has no such method.
  virtual bool ReceiveOdul(std::string_view method, double amount) = 0;
  virtual bool TakesOdul(std::string_view method) const = 0;
};

// A listener is named as a button's click is: the component of a type on an
// object, and its method.
using OdulListener = ButtonBinding;

class OnODUL {
 public:
  std::vector<OdulListener> listeners;

  void reflect(Reflector& r) { r.value("listeners", listeners); }
  // "" when every listener can be called, else what is wrong with the first
  // that cannot ("listener 1: /Ads has no Tz_RequestADS").
  std::string Check() const;
  // Calls every listener in order with `amount`; listeners whose object is gone
  // are skipped.
  void Invoke(double amount) const;
};
