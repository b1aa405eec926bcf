/*
 * The player's touch sets _trigger and hides the mesh. While it is set, update fires the wall's
 * animation and schedules ResetTrigger, which undoes all of this.
 */
#include "game/hazards/button_cube_script.h"

#include "platform/animation.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {
// Null when there is no wall or it has no Animator; the button still hides and returns.
Animator* animator_of(const ObjectRef& wall) { return wall ? wall->get_component<Animator>() : nullptr; }
}  // namespace

void ButtonCubeScript::reflect(Reflector& r) {
  r.value("Wall", Wall);
  r.value("triggerName", triggerName);
  r.value("_trigger", _trigger);
  r.method("ResetTrigger", &ButtonCubeScript::ResetTrigger);
}

void ButtonCubeScript::on_trigger_enter(const Contact& other) {
  if (other.tag != "Player") return;
  _trigger = true;
  ShowMesh(false);
}

void ButtonCubeScript::update() {
  if (!_trigger) return;
  if (Animator* a = animator_of(Wall)) a->set_trigger(animator_param_id(triggerName));
  invoke("ResetTrigger", 1);
}

void ButtonCubeScript::ResetTrigger() {
  if (Animator* a = animator_of(Wall)) a->reset_trigger(animator_param_id(triggerName));
  _trigger = false;
  ShowMesh(true);
}

// Hides the renderer alone: the object stays active, so update goes on running.
void ButtonCubeScript::ShowMesh(bool on) {
  if (auto* mesh = get_component<MeshRenderer>()) mesh->set_visible(on);
}
