#pragma once
// The start screen's goal: the first character in Cards that is not bought
// yet, with the gold held now against its price ("NEXT: FIERY  120 / 1500")
// and a bar filled by the same share. Once every character is bought it says
// so and hides the bar. Refreshed every frame from the settings store.
//
// Scene-set: Cards (the buyable characters' cards, cheapest first), Names (the
// name shown for each card), Label, Fill (the bar's fill: its right anchor is
// the share) and Bar (the whole bar).

#include <string>
#include <vector>

#include "game/player/character_card.h"
#include "platform/component.h"
#include "platform/ui.h"

class NextCharacterGoal : public Component {
  GR_COMPONENT(NextCharacterGoal)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  std::vector<ComponentRef<CharacterCard>> Cards;
  std::vector<std::string> Names;
  ComponentRef<Text> Label;
  ComponentRef<RectTransform> Fill;
  ObjectRef Bar;
};
