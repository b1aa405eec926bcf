/*
 * Works out a card's state afresh each frame from the settings store and from the model active
 * under Player, then paints it onto whichever widgets the scene has set. Nothing here writes to
 * the store or switches models, so a purchase made by PlayerController simply shows at the next
 * update.
 */
#include "game/player/character_card.h"

#include "platform/animation.h"
#include "platform/settings.h"

void CharacterCard::reflect(Reflector& r) {
  r.value("characterName", characterName);
  r.value("price", price);
  r.value("Player", Player);
  r.value("Frame", Frame);
  r.value("PriceText", PriceText);
  r.value("SelectedMark", SelectedMark);
  r.value("Carousel", Carousel);
  r.value("Display", Display);
  r.value("Content", Content);
  r.value("Notice", Notice);
  r.value("chosenColor", chosenColor);
  r.value("ownedColor", ownedColor);
  r.value("buyableColor", buyableColor);
  r.value("lockedColor", lockedColor);
  r.value("canPayTextColor", canPayTextColor);
  r.value("cannotPayTextColor", cannotPayTextColor);
  r.value("_owned", _owned);
  r.value("_chosen", _chosen);
  r.value("_affordable", _affordable);
  r.value("_ownedTextColor", _ownedTextColor);
  r.method("Tapped", &CharacterCard::Tapped);
}

void CharacterCard::Tapped() {
  if (price <= 0 || settings::get_int(characterName) != 0 || !Notice) return;
  // With a price of 1500 and 1200 gold the text asks for 300 more; at 1500 gold the difference is
  // 0 and the tap stays silent, leaving it to the buy operation.
  const int missing = price - settings::get_int("HighGoldScore");
  if (missing <= 0) return;
  Notice->set_text(std::to_string(missing) + " MORE GOLD NEEDED");
  static const int kOpen = animator_param_id("Open");
  if (auto* anim = Notice->game_object().get_component<Animator>()) anim->set_trigger(kOpen);
}

void CharacterCard::awake() {
  // Has to be read before the first update tints the text, or a tint would be remembered as the
  // scene's colour.
  if (PriceText) _ownedTextColor = PriceText->color;
}

void CharacterCard::update() {
  const int flag = price <= 0 ? 1 : settings::get_int(characterName);
  _owned = flag == 1;
  // Only an unbought flag (0) can be bought; any other value neither buys nor selects.
  _affordable = flag == 0 && settings::get_int("HighGoldScore") >= price;
  // The model shown is the truth: a stored name that no model carries runs the
  // free character, and that card is the chosen one.
  _chosen = false;
  if (Player)
    if (Transform* model = Player->transform().find(characterName))
      _chosen = model->game_object().active_self();

  // The order decides: a chosen character is usually owned as well, so chosen is tested first.
  if (Frame)
    Frame->color = _chosen ? chosenColor : _owned ? ownedColor : _affordable ? buyableColor : lockedColor;
  if (PriceText)
    PriceText->color = _owned ? _ownedTextColor : _affordable ? canPayTextColor : cannotPayTextColor;
  if (SelectedMark) SelectedMark->set_active(_chosen);
  if (Carousel && Content) Content->set_active(Carousel->Shown() == Display.get());
}
