/*
 * Walks Cards in order each frame and returns at the first one still to be bought, so the order of
 * Cards decides the goal; the lines after the loop run only when none is left.
 */
#include "game/ui/next_character_goal.h"

#include <algorithm>

#include "platform/settings.h"

void NextCharacterGoal::reflect(Reflector& r) {
  r.value("Cards", Cards);
  r.value("Names", Names);
  r.value("Label", Label);
  r.value("Fill", Fill);
  r.value("Bar", Bar);
}

void NextCharacterGoal::update() {
  const int gold = settings::get_int("HighGoldScore");
  for (size_t i = 0; i < Cards.size(); ++i) {
    const CharacterCard* card = Cards[i].get();
    // Skipping prices of 0 or less also keeps the division for Fill away from zero.
    if (!card || card->price <= 0 || settings::get_int(card->characterName) == 1) continue;
    const std::string name = i < Names.size() ? Names[i] : card->characterName;
    // Gold above the price is capped: 1800 against 1500 reads "1500 / 1500" and fills the bar.
    if (Label)
      Label->set_text("NEXT: " + name + "  " + std::to_string(std::min(gold, card->price)) + " / " +
                      std::to_string(card->price));
    if (Fill)
      Fill->anchor_max.x = std::clamp(static_cast<float>(gold) / static_cast<float>(card->price), 0.0f, 1.0f);
    if (Bar) Bar->set_active(true);
    return;
  }
  if (Label) Label->set_text("EVERY CHARACTER UNLOCKED");
  if (Bar) Bar->set_active(false);
}
