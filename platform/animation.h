#pragma once
// Animators: state machines over keyframed clips of a model's nodes, driven by
// boolean and trigger parameters. Controllers live in assets/animations/.

#include <string>
#include <string_view>

#include "platform/component.h"

// The id of a parameter name; the same name always gives the same id. Resolve
// ids once (at class set-up), not per frame.
int animator_param_id(std::string_view name);

class Animator : public Component {
  GR_COMPONENT(Animator)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // Unknown ids are ignored (a controller without that parameter).
  void set_bool(int id, bool value);
  bool get_bool(int id) const;
  void set_trigger(int id);
  void reset_trigger(int id);

  const std::string& controller() const { return controller_; }  // "animations/grumlet.json"
  std::string current_state() const;

  void* backend = nullptr;  // the animation system's own data

 private:
  std::string controller_;
};
