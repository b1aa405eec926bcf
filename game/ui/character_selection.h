#pragma once
// The start screen's character carousel: three character displays, one shown at
// a time, moved round the ring by a right and a left arrow. It only moves the
// displays; choosing or buying is done by the buy-or-select buttons under it.
//
// Scene-set: characters (the three displays, in carousel order: entry 0 stands
// at the display spot, entries 1 and 2 at the hidden spot). The spots are taken
// from entries 0 and 1 at creation. The arrow buttons call RightArrow and
// LeftArrow. A display that arrives at the spot gets the trigger "Show" on its
// Animator, when it has one (a short pop; its position is the spot all along).

#include <vector>

#include "platform/component.h"

class CharacterSelection : public Component {
  GR_COMPONENT(CharacterSelection)
 public:
  void reflect(Reflector& r) override;
  void awake() override;

  // Bound to the arrows: the next display (1 -> 2 -> 3 -> 1) or the previous one
  // (1 -> 3 -> 2 -> 1). An index outside 1..3 moves nothing and becomes 3 when it
  // is at most 2, else 1.
  void RightArrow();
  void LeftArrow();
  // The index becomes 3 when it is at most 2, else 1; no display moves.
  void ResetInt();

  // The display standing at the display spot (the first in carousel order), or
  // none. Main thread, any phase.
  GameObject* Shown() const;
  int characterInt() const { return _characterInt; }

  std::vector<ObjectRef> characters;

 private:
  // Entry `out` to the hidden spot, entry `in` to the display spot.
  void Swap(int out, int in);

  Vec3 _characterPosition{};
  Vec3 _outScreen{};
  int _characterInt = 1;
};
