#pragma once
// A wall template's level range and its tint. The template may be placed on
// levels strictly between minLevel and maxLevel, with a weight that grows past
// minLevel; both are set on each wall template, and the level generator reads
// them from the template itself (never from copies).
//
// Each wall copy darkens as the character closes in: white while it is 100
// units or more ahead, shading toward grey until the character touches it, and
// white again once the character is more than 10 units past it or more than 260
// units before it. The colour is set on every renderer of the wall (its own
// colour, so walls tint independently); the tint multiplies the models' colours.

#include <vector>

#include "platform/component.h"
#include "platform/render.h"

class Wall final : public Component {
  GR_COMPONENT(Wall)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  int minLevel = 0;  // exclusive lower bound; also the base of the weight
  int maxLevel = 0;  // exclusive upper bound

 private:
  void SetColor(Color color);

  ObjectRef _player;                                   // the object tagged "Player"
  std::vector<ComponentRef<MeshRenderer>> _renderers;  // of the wall and its active descendants
  float _distance = 0;      // the wall's z minus the character's, as of the last frame
  bool _colorable = false;  // inside the tinting band: leaving it resets the colour once
  Color _firstColor = Color::rgba8(255, 255, 255, 255);  // far: opaque white
  Color _endColor = Color::rgba8(80, 80, 80, 255);       // right in front: opaque grey
};
