#pragma once
// Animators: state machines over keyframed clips of a model's nodes, driven by
// boolean and trigger parameters. Controllers live in assets/animations/ (the
// format is docs/animation-format.md).

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

// The id of a parameter name; the same name always gives the same id (in every
// run: it is a hash of the name). Resolve ids once (at class set-up), not per
// frame. Any thread.
int animator_param_id(std::string_view name);

class Animator : public Component {
  GR_COMPONENT(Animator)
 public:
  Animator();
  ~Animator() override;
  // "controller", "state" (the current state's name) and "parameters" (a record
  // of every parameter by name: bools and triggers as true / false).
  void reflect(Reflector& r) override;
  // Loads the controller (once per file, shared) and enters its default state.
  void awake() override;
  // Advances the state machine by the frame's game time, takes at most one
  // transition, then poses the nodes.
  void update() override;

  // Unknown ids are ignored (a controller without that parameter, or a
  // parameter of the other kind); get_bool of an unknown id is false.
  // Main thread, any phase; a change is seen by the animator's next update.
  void set_bool(int id, bool value);
  bool get_bool(int id) const;
  void set_trigger(int id);
  void reset_trigger(int id);

  const std::string& controller() const { return controller_; }  // "animations/grumlet.json"
  // Switches to another controller: loaded now, entered at its default state.
  void set_controller(std::string path);
  // The current state's name; "" without a (valid) controller.
  std::string current_state() const;

  // The pose of a model node (by its name in the model file) for the renderer,
  // valid after this frame's update. Pass the node's rest values in: the channels
  // the animation drives are overwritten (blended from the given values where a
  // cross-fade mixes a driven channel with an undriven one); the others are left
  // as given. Returns false when the animation drives no channel of that node.
  // Positions in units (the node's pivot in its parent), rotation a unit
  // quaternion, scale a factor. Main thread.
  bool node_pose(std::string_view node, Vec3* position, Quat* rotation, Vec3* scale) const;

 private:
  struct State;  // the running state machine, engine/animation's own
  std::string controller_;
  std::unique_ptr<State> state_;
};
