#pragma once
// A button that costs gold, read against the stored "HighGoldScore" every
// frame: while the gold does not cover the price the button looks disabled
// (Background greyed) and its price turns red, so nobody is offered what they
// cannot pay. A tap while it is so shakes the button (the trigger "Open" on
// Shake); the operation the button pays for answers the tap itself.
//
// Scene-set: price (gold), Background (the button's image), PriceText, Shake
// (an animator on the button), disabledColor, poorPriceColor. Bind Tapped on
// the button's on_click before the operation that pays, so that a payment just
// made is not answered as a refusal.

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/ui.h"

class GoldPriceLook : public Component {
  GR_COMPONENT(GoldPriceLook)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;
  void Tapped();

  bool affordable() const;

  int price = 150;
  ComponentRef<Image> Background;
  ComponentRef<Text> PriceText;
  ComponentRef<Animator> Shake;
  Color disabledColor{0.62f, 0.62f, 0.66f, 1};
  Color poorPriceColor{1, 0.3f, 0.28f, 1};

 private:
  Color _background{1, 1, 1, 1}, _priceColor{1, 1, 1, 1};  // the scene's colours, for an affordable price
};
