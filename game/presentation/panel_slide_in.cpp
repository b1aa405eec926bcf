#include "game/presentation/panel_slide_in.h"

#include <algorithm>

#include "game/ui/comfort_settings.h"
#include "platform/time.h"

void PanelSlideIn::reflect(Reflector& r) {
  r.value("from", from);
  r.value("seconds", seconds);
  r.value("_rect", _rect);
  r.value("_rest", _rest);
  r.value("_restTaken", _restTaken);
  r.value("_time", _time);
}

void PanelSlideIn::on_enable() {
  if (!_rect) _rect = get_component<RectTransform>();
  if (!_rect) return;
  if (!_restTaken) _rest = _rect->anchored_position;
  _restTaken = true;
  _time = 0;
  Place();
}

void PanelSlideIn::on_disable() {
  // Hidden, it waits at its own place.
  if (_rect && _restTaken) _rect->anchored_position = _rest;
}

void PanelSlideIn::update() {
  if (!_rect || _time >= seconds) return;
  // Real time: the panel comes in at the same pace whatever the game's time scale.
  _time += game_time::unscaled_delta_time();
  Place();
}

void PanelSlideIn::Place() {
  const float k = seconds > 0 ? std::clamp(_time / seconds, 0.0f, 1.0f) : 1.0f;
  // Reduced motion: a short drift of a tenth of the way in place of the sweep.
  const float reach = comfort::reduce_motion() ? kGentleReach : 1.0f;
  const float left = (1 - k * k * (3 - 2 * k)) * reach;
  _rect->anchored_position = _rest + Vec2{from.x * left, from.y * left};
}
