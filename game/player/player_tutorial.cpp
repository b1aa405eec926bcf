// The tutorial: four stops along the first level, each showing the hint for one
// swipe and letting only that swipe through until it is made.

#include "game/player/player_controller.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace {

struct Step {
  float z;  // opens when the character's z reaches it
  bool PlayerController::*done;
  int hint;                           // child of the hint holder
  bool PlayerController::*blocks[3];  // the other three actions
  bool PlayerController::*swipe;
  const char* key;
  bool PlayerController::*others[3];  // the swipes the blocks hold back
  float keyJumps;                     // 1: the key is the jump itself (space makes no swipe of its own)
};

// A hint's panel: its instruction ("Word") and the line that takes its place
// when the player swipes the wrong way ("Again"), whose animator shakes it on
// the trigger "Open".
GameObject* panel_child(GameObject* hint, std::string_view name) {
  Transform* panel = hint ? hint->transform().find("Panel") : nullptr;
  Transform* child = panel ? panel->find(name) : nullptr;
  return child ? &child->game_object() : nullptr;
}

void show_again(GameObject* hint, bool again) {
  GameObject* word = panel_child(hint, "Word");
  GameObject* line = panel_child(hint, "Again");
  if (!line) return;  // a hint without the line keeps its instruction
  if (word) word->set_active(!again);
  line->set_active(again);
  if (again)
    if (auto* anim = line->get_component<Animator>()) {
      static const int kOpen = animator_param_id("Open");
      anim->set_trigger(kOpen);
    }
}

}  // namespace

void PlayerController::InitTutorialControl() {
  _ıntroObject = scene::find_including_inactive("Tutorial(Clone)");
}

void PlayerController::TutorialControl() {
  if (settings::get_int("currentlevel") != 0) return;
  // Without its hints (a scene that brings no tutorial) a stop would hold the
  // character with nothing on screen to say why.
  if (!_ıntroObject) return;

  using P = PlayerController;
  static constexpr Step kSteps[] = {
      {80,
       &P::_isLeftInt,
       0,
       {&P::_constrainR, &P::_constrainU, &P::_constrainD},
       &P::_swipeLeft,
       "a",
       {&P::_swipeRight, &P::_swipeUp, &P::_swipeDown},
       0},
      {185,
       &P::_isRightInt,
       1,
       {&P::_constrainL, &P::_constrainU, &P::_constrainD},
       &P::_swipeRight,
       "d",
       {&P::_swipeLeft, &P::_swipeUp, &P::_swipeDown},
       0},
      {492,
       &P::_isUpInt,
       2,
       {&P::_constrainL, &P::_constrainR, &P::_constrainD},
       &P::_swipeUp,
       "space",
       {&P::_swipeLeft, &P::_swipeRight, &P::_swipeDown},
       1},
      {592,
       &P::_isDownInt,
       3,
       {&P::_constrainL, &P::_constrainR, &P::_constrainU},
       &P::_swipeDown,
       "s",
       {&P::_swipeLeft, &P::_swipeRight, &P::_swipeUp},
       0},
  };

  const auto hint = [this](int i) -> GameObject* {
    if (!_ıntroObject || i >= _ıntroObject->transform().child_count()) return nullptr;
    return &_ıntroObject->transform().child(i)->game_object();
  };
  // A hint shows its swipe; its keyboard keys ("Keys") only where input is not touch.
  const auto show_hint = [&hint](int i) {
    GameObject* h = hint(i);
    if (!h) return;
    h->set_active(true);
    Transform* panel = h->transform().find("Panel");
    if (Transform* keys = panel ? panel->find("Keys") : nullptr)
      keys->game_object().set_active(!input::touch_screen());
  };

  for (const Step& s : kSteps) {
    if (this->*s.done) continue;
    if (_playerZ.z < s.z) {
      // An open step that the character is now behind (a respawn at the level
      // start while it was open) lets go of its blocks until it is reached again.
      if (GameObject* h = hint(s.hint); h && h->active_self()) {
        h->set_active(false);
        for (bool P::*b : s.blocks) this->*b = false;
        if (slider) slider->set_active(true);
      }
      continue;
    }
    for (bool P::*b : s.blocks) this->*b = true;
    PlayerSpeed = 0;
    show_hint(s.hint);
    if (slider) slider->set_active(false);

    if (this->*s.swipe || input::key_down(s.key)) {
      // The jump's stop faces a low bar: space, which makes no swipe, jumps it
      // in this frame as the swipe up would, instead of letting the character
      // run into it.
      if (s.keyJumps > 0 && !(this->*s.swipe)) {
        this->*s.swipe = true;
        _swipeDirectionY = s.keyJumps;
      }
      show_again(hint(s.hint), false);
      if (GameObject* h = hint(s.hint)) h->set_active(false);
      if (slider) slider->set_active(true);
      for (bool P::*b : s.blocks) this->*b = false;
      this->*s.done = true;
      PlayerSpeed = _playerSpeed;
    } else {
      // A wrong swipe at an open stop is held back and answered by telling the
      // hint again; it is used up here, so that it cannot let a later stop go
      // by itself (the character would then run into that stop's wall).
      bool wrong = false;
      for (bool P::*o : s.others)
        if (this->*o) {
          this->*o = false;
          wrong = true;
        }
      if (wrong) show_again(hint(s.hint), true);
    }
  }

  // Taught once: a returning player runs straight away; one who quit half-way
  // is taught again.
  if (_isLeftInt && _isRightInt && _isUpInt && _isDownInt) settings::set_int("currentlevel", 1);
}
