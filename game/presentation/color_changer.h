#pragma once
// The bonus floor's colour cycling, on the floor object. While ColorBonusFlag
// is set, the floor's colour fades toward a randomly chosen palette entry at
// LerpTime per second and a new target is drawn several times a second; stopping
// gives the floor its normal colour again. With reduced flashing (a player's
// choice) targets change under three times a second and lie near the normal colour.
//
// Scene-set: Colors, at least 21 entries: 0 to 19 are the bonus palette, 20 is
// the floor's normal colour. With fewer, the missing entries are skipped (no
// fade toward them, no colour restored) rather than read past the list.

#include <vector>

#include "platform/component.h"
#include "platform/render.h"

class ColorChanger : public Component {
  GR_COMPONENT(ColorChanger)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // Starts the flicker from the floor's present colour. Called when a bonus
  // level is built; any phase.
  void setColorFlag();
  // Stops the flicker and sets the normal colour (entry 20) at once. Called
  // when a bonus level is cleared away; any phase.
  void setNonColorFlag();
  // One frame of the flicker (frame phase: uses the frame time).
  void ColorLerp();
  // The same, for players who asked for reduced flashing.
  void GentleLerp();

  static constexpr float LerpTime = 10;  // rate of the fades, per second
  // With reduced flashing: new targets a second, and the share of the way from
  // the normal colour toward a palette entry that a target goes.
  static constexpr float kGentleChangesPerSecond = 2.5f;
  static constexpr float kGentleReach = 0.35f;
  static constexpr int kPaletteSize = 20;  // the flicker targets 0 to 19
  static constexpr int kNormalColor = 20;  // the floor's own colour

  std::vector<Color> Colors;
  bool ColorBonusFlag = false;

 private:
  ComponentRef<MeshRenderer> _mr;
  int _colorIndex = 0;  // the entry faded toward
  float t = 0;          // progress toward the next change of target, 0 to 1
};
