#pragma once
// One character's buy-or-select button on the start screen: shows whether the
// character is owned, chosen, or can be bought with the gold held now. The
// button calls the character's operation on PlayerController (SelectCyclopes,
// BuyOrSelectFiery, BuyOrSelectCono); this component only shows the outcome,
// refreshed every frame from the settings store and the character's models, as
// the other start-screen read-outs are.
//
// Scene-set: characterName (the model's name under Player), price (0 for the
// free character), Player (the character's object), Frame (the button's image,
// tinted by state), PriceText (tinted by whether the gold covers the price),
// SelectedMark (shown while this character runs), and the colours. An owned
// character's PriceText keeps the colour the scene gave it. Under a carousel:
// Carousel, Display (this character's display) and Content (the button, shown
// while Display is the carousel's shown one); put the component on an object
// that stays active, above Content.
//
// A tap on a character the gold does not cover yet is answered: Notice (a
// text whose animator shows it on the trigger "Open") says how much gold is
// missing. Bind Tapped on the button's on_click before the buy operation.

#include <string>

#include "game/ui/character_selection.h"
#include "platform/component.h"
#include "platform/ui.h"

class CharacterCard : public Component {
  GR_COMPONENT(CharacterCard)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;
  void Tapped();

  std::string characterName;
  int price = 0;  // gold; 0: always owned
  ObjectRef Player;
  ComponentRef<Image> Frame;
  ComponentRef<Text> PriceText;
  ObjectRef SelectedMark;
  ComponentRef<CharacterSelection> Carousel;
  ObjectRef Display, Content;
  ComponentRef<Text> Notice;

  Color chosenColor{1.0f, 0.88f, 0.29f, 1};         // the character that runs
  Color ownedColor{1, 1, 1, 0.92f};                 // owned, not chosen
  Color buyableColor{0.55f, 0.9f, 0.62f, 0.95f};    // not owned, the gold covers it
  Color lockedColor{0.72f, 0.75f, 0.83f, 0.8f};     // not owned, too little gold
  Color canPayTextColor{0.1f, 0.55f, 0.25f, 1};     // the price, while the gold covers it
  Color cannotPayTextColor{0.85f, 0.22f, 0.2f, 1};  // the price, while it does not

  bool owned() const { return _owned; }
  bool chosen() const { return _chosen; }
  bool affordable() const { return _affordable; }

 private:
  bool _owned = false;
  bool _chosen = false;               // its model is the one shown under Player
  bool _affordable = false;           // not bought yet and "HighGoldScore" covers the price
  Color _ownedTextColor{1, 1, 1, 1};  // PriceText's colour from the scene, kept while owned
};
