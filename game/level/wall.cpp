/*
 * Gathers the wall's renderers and the character once at start, then recolours them each frame
 * from the distance along z. Without a character, update leaves the colour alone.
 */
#include "game/level/wall.h"

#include <algorithm>

#include "platform/scene.h"

namespace {

void collect_renderers(GameObject& o, std::vector<ComponentRef<MeshRenderer>>& out) {
  for (MeshRenderer* r : o.get_components<MeshRenderer>()) out.emplace_back(r);
  const Transform& t = o.transform();
  for (int i = 0; i < t.child_count(); ++i) {
    GameObject& child = t.child(i)->game_object();
    // An inactive child is skipped together with its whole subtree.
    if (child.active_self()) collect_renderers(child, out);
  }
}

}  // namespace

void Wall::reflect(Reflector& r) {
  r.value("minLevel", minLevel);
  r.value("maxLevel", maxLevel);
  r.value("_player", _player);
  r.value("_renderers", _renderers);
  r.value("_distance", _distance);
  r.value("_colorable", _colorable);
  r.value("_firstColor", _firstColor);
  r.value("_endColor", _endColor);
}

void Wall::start() {
  _renderers.clear();
  collect_renderers(game_object(), _renderers);
  _player = scene::find_with_tag("Player");
  SetColor(_firstColor);
}

void Wall::update() {
  GameObject* player = _player.get();
  if (!player) return;
  const float d = transform().position().z - player->transform().position().z;
  _distance = d;
  // At 50 units the colour is halfway between grey and white. Distances from 250 to 260 and from
  // -10 to 0 match neither branch, so the last colour stays and the tint does not flip at the
  // edges.
  if (0 < d && d < 250) {
    _colorable = true;
    SetColor(lerp(_endColor, _firstColor, std::clamp(d / 100, 0.0f, 1.0f)));
  } else if ((d > 260 || d < -10) && _colorable) {
    SetColor(_firstColor);
    _colorable = false;
  }
}

void Wall::SetColor(Color color) {
  for (const ComponentRef<MeshRenderer>& r : _renderers)
    if (MeshRenderer* mr = r.get()) mr->set_color("_Color", color);
}
