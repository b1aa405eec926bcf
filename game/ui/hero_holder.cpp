/*
 * Fetches the Image of the first two listed objects once, then on each frame puts the bought
 * picture on a badge whose stored setting reads 1.
 */
#include "game/ui/hero_holder.h"

#include "platform/scene.h"
#include "platform/settings.h"

void HeroHolder::reflect(Reflector& r) {
  r.value("heros", heros);
  r.value("FierySprite", FierySprite);
  r.value("ConoSprite", ConoSprite);
  r.value("_fiery", _fiery);
  r.value("_cono", _cono);
}

void HeroHolder::awake() {
  // A short list or an empty entry leaves the reference null, and update skips that badge.
  if (heros.size() > 0 && heros[0]) _fiery = heros[0]->get_component<Image>();
  if (heros.size() > 1 && heros[1]) _cono = heros[1]->get_component<Image>();
}

void HeroHolder::update() {
  if (_fiery && settings::get_int("Grumlet Fiery") == 1) _fiery->set_sprite(FierySprite);
  if (_cono && settings::get_int("Grumlet Cono") == 1) _cono->set_sprite(ConoSprite);
}
