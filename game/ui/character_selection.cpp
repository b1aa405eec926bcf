/*
 * Steps the displays round a ring purely by placing them: the one leaving goes to the hidden spot
 * and the one arriving to the display spot, and neither is switched on or off. Awake records both
 * spots before any swap can move a display. The arrows keep _characterInt, which counts from 1, in
 * step with the swaps, while Shown goes by position and does not read that index.
 */
#include "game/ui/character_selection.h"

#include "game/ui/comfort_settings.h"
#include "platform/animation.h"
#include "platform/scene.h"

namespace {
const int kShow = animator_param_id("Show");
}

void CharacterSelection::reflect(Reflector& r) {
  r.value("characters", characters);
  r.value("_characterPosition", _characterPosition);
  r.value("_outScreen", _outScreen);
  r.value("_characterInt", _characterInt);
  r.method("RightArrow", &CharacterSelection::RightArrow);
  r.method("LeftArrow", &CharacterSelection::LeftArrow);
  r.method("ResetInt", &CharacterSelection::ResetInt);
}

void CharacterSelection::awake() {
  if (characters.size() > 0 && characters[0]) _characterPosition = characters[0]->transform().position();
  if (characters.size() > 1 && characters[1]) _outScreen = characters[1]->transform().position();
}

// Entries count from 0, one less than _characterInt. A missing or empty entry is passed over, and
// the other half of the swap still happens.
void CharacterSelection::Swap(int out, int in) {
  if (out < static_cast<int>(characters.size()) && characters[out])
    characters[out]->transform().set_position(_outScreen);
  if (in < static_cast<int>(characters.size()) && characters[in]) {
    characters[in]->transform().set_position(_characterPosition);
    // The pop is left out when the player asked for less motion.
    if (auto* anim = characters[in]->get_component<Animator>(); anim && !comfort::reduce_motion())
      anim->set_trigger(kShow);
  }
}

void CharacterSelection::RightArrow() {
  switch (_characterInt) {
    case 1:
      // From 1, entry 0 leaves, entry 1 arrives and the index becomes 2; from 3 the ring closes
      // back to entry 0.
      Swap(0, 1);
      _characterInt = 2;
      break;
    case 2:
      Swap(1, 2);
      _characterInt = 3;
      break;
    case 3:
      Swap(2, 0);
      _characterInt = 1;
      break;
    default:
      ResetInt();
      break;
  }
}

void CharacterSelection::LeftArrow() {
  switch (_characterInt) {
    case 1:
      Swap(0, 2);
      _characterInt = 3;
      break;
    case 2:
      Swap(1, 0);
      _characterInt = 1;
      break;
    case 3:
      Swap(2, 1);
      _characterInt = 2;
      break;
    default:
      ResetInt();
      break;
  }
}

// An index of 0 gives 3 and one of 7 gives 1, so the next arrow press finds a valid case.
void CharacterSelection::ResetInt() { _characterInt = _characterInt <= 2 ? 3 : 1; }

GameObject* CharacterSelection::Shown() const {
  // A parent's placement can leave the world position a rounding error off.
  for (const ObjectRef& c : characters)
    if (c && distance(c->transform().position(), _characterPosition) < 1e-3f) return c.get();
  return nullptr;
}
