/*
 * Fades the renderer's "_Color" toward one palette entry after another while the flag is set. The
 * renderer is fetched once in awake; update then steps the fade each frame until setNonColorFlag
 * ends it.
 */
#include "game/presentation/color_changer.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/time.h"

void ColorChanger::reflect(Reflector& r) {
  r.value("Colors", Colors);
  r.value("ColorBonusFlag", ColorBonusFlag);
  r.value("_mr", _mr);
  r.value("_colorIndex", _colorIndex);
  r.value("t", t);
  r.method("setColorFlag", &ColorChanger::setColorFlag);
  r.method("setNonColorFlag", &ColorChanger::setNonColorFlag);
}

void ColorChanger::awake() { _mr = get_component<MeshRenderer>(); }

void ColorChanger::update() {
  if (ColorBonusFlag) ColorLerp();
}

void ColorChanger::setColorFlag() { ColorBonusFlag = true; }

void ColorChanger::setNonColorFlag() {
  ColorBonusFlag = false;
  if (MeshRenderer* mr = _mr.get(); mr && static_cast<int>(Colors.size()) > kNormalColor)
    mr->set_color("_Color", Colors[kNormalColor]);
}

void ColorChanger::ColorLerp() {
  // Capped at 1, so a frame longer than 0.1 s lands on the target instead of overshooting it.
  const float k = std::min(LerpTime * game_time::delta_time(), 1.0f);
  MeshRenderer* mr = _mr.get();
  if (mr && _colorIndex >= 0 && _colorIndex < static_cast<int>(Colors.size()))
    mr->set_color("_Color", lerp(mr->get_color(), Colors[static_cast<size_t>(_colorIndex)], k));
  // At 60 frames per second k is about 0.167, so t passes 0.9 on the 13th frame, roughly 0.22 s
  // per target.
  t += (1 - t) * k;
  if (t > 0.9f) {
    t = 0;
    _colorIndex = rng::range_int(0, kPaletteSize);
  }
}
