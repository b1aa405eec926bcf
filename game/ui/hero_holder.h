#pragma once
// The start screen's character badges: two images that turn into the
// character's picture once that character is bought, and stay so.
//
// Scene-set: heros (two objects with an Image: the Fiery badge, then the Cono
// badge; the picture the scene gives them shows until the purchase),
// FierySprite and ConoSprite.

#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

class HeroHolder : public Component {
  GR_COMPONENT(HeroHolder)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  std::vector<ObjectRef> heros;
  SpriteRef FierySprite, ConoSprite;

 private:
  ComponentRef<Image> _fiery, _cono;
};
