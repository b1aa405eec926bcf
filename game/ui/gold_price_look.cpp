/*
 * Saves the scene's two colours at waking, before update can tint over them, and then picks each
 * frame between the saved and the poor colours. Tapped uses the same affordable() test, so look
 * and answer follow one rule.
 */
#include "game/ui/gold_price_look.h"

#include "platform/settings.h"

void GoldPriceLook::reflect(Reflector& r) {
  r.value("price", price);
  r.value("Background", Background);
  r.value("PriceText", PriceText);
  r.value("Shake", Shake);
  r.value("disabledColor", disabledColor);
  r.value("poorPriceColor", poorPriceColor);
  r.method("Tapped", &GoldPriceLook::Tapped);
}

void GoldPriceLook::awake() {
  if (Background) _background = Background->color;
  if (PriceText) _priceColor = PriceText->color;
}

// Gold equal to the price is enough: at a price of 150, 150 passes and 149 does not.
bool GoldPriceLook::affordable() const { return settings::get_int("HighGoldScore") >= price; }

void GoldPriceLook::update() {
  const bool can = affordable();
  if (Background) Background->color = can ? _background : disabledColor;
  if (PriceText) PriceText->color = can ? _priceColor : poorPriceColor;
}

void GoldPriceLook::Tapped() {
  if (affordable() || !Shake) return;
  static const int kOpen = animator_param_id("Open");
  Shake->set_trigger(kOpen);
}
