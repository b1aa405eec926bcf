/*
 * Fades the mesh's "_Color" toward randomly drawn entries of Colors while ColorBonusFlag is set.
 * Each update takes one step through ColorLerp, which hands over to GentleLerp when reduced
 * flashing is on. Both share t and _colorIndex, so the setting can change in the middle of a fade.
 */
#include "game/presentation/color_changer.h"

#include <algorithm>

#include "game/ui/comfort_settings.h"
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
  // t and _colorIndex are kept, so the next start resumes toward the last target.
  ColorBonusFlag = false;
  if (MeshRenderer* mr = _mr.get(); mr && static_cast<int>(Colors.size()) > kNormalColor)
    mr->set_color("_Color", Colors[kNormalColor]);
}

void ColorChanger::ColorLerp() {
  if (comfort::reduce_flashing()) {
    GentleLerp();
    return;
  }
  // The cap keeps a long frame from overshooting the target: 0.2 s would give 2.
  const float k = std::min(LerpTime * game_time::delta_time(), 1.0f);
  MeshRenderer* mr = _mr.get();
  if (mr && _colorIndex >= 0 && _colorIndex < static_cast<int>(Colors.size()))
    mr->set_color("_Color", lerp(mr->get_color(), Colors[static_cast<size_t>(_colorIndex)], k));
  // Closes the same share of its gap as the colour does: at 60 frames per second k is 1/6, and t
  // passes 0.9 on the 13th frame. It advances even when the entry is missing, so another one gets
  // drawn.
  t += (1 - t) * k;
  if (t > 0.9f) {
    t = 0;
    _colorIndex = rng::range_int(0, kPaletteSize);
  }
}

// At most kGentleChangesPerSecond new targets a second, each only a part of the
// way from the floor's own colour to the palette entry, reached by an even fade:
// the brightness moves in small steps and never flickers.
void ColorChanger::GentleLerp() {
  const float dt = game_time::delta_time();
  MeshRenderer* mr = _mr.get();
  const bool has_normal = static_cast<int>(Colors.size()) > kNormalColor;
  if (mr && _colorIndex >= 0 && _colorIndex < static_cast<int>(Colors.size())) {
    const Color entry = Colors[static_cast<size_t>(_colorIndex)];
    const Color target = has_normal ? lerp(Colors[kNormalColor], entry, kGentleReach) : entry;
    const float k = std::min(kGentleChangesPerSecond * dt, 1.0f);
    mr->set_color("_Color", lerp(mr->get_color(), target, k));
  }
  // Grows linearly, unlike in ColorLerp: a target lasts about 0.4 s.
  t += dt * kGentleChangesPerSecond;
  if (t >= 1) {
    t = 0;
    _colorIndex = rng::range_int(0, kPaletteSize);
  }
}
