#pragma once
// What a deadly hazard is called on the death screen: put it on the tagged
// object that kills (or on an ancestor of it) with the line the player reads,
// such as "a creature caught you". Walls carry none; the death screen then
// keeps its own line.
//
// Scene-set: caption. The character records the caption of what killed it in
// `DeathCause::LastCaption` (empty for a wall) at the deadly contact.

#include <string>

#include "platform/component.h"

class DeathCause : public Component {
  GR_COMPONENT(DeathCause)
 public:
  void reflect(Reflector& r) override;

  std::string caption;

  // The caption of the last deadly contact; "" when it named no cause.
  static std::string LastCaption;
  // The caption on `o` or its nearest ancestor that has one, else "".
  static std::string caption_of(const GameObject* o);
};
