#pragma once
// The ad network's place in the frame loop. At each frame's start (phase 1,
// registered after the InputSystem and before the UI's taps) it runs the
// network's frame boundary, which delivers the events handed over from the
// worker thread; a tap on the close control of the advert in front (or the
// back key) closes it; and the world is suspended for as long as an advert is
// in front, so the game is paused behind it. The frame of the closing tap is
// still suspended (the game never sees that tap); the closed event and the
// game's next frame follow at the next boundary.
//
// The renderer asks overlay() for what to draw over the game. Main thread.

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_overlay.h"
#include "engine/core/world_system.h"

namespace engine {

class AdSystem : public WorldSystem {
 public:
  explicit AdSystem(AdNetwork& network) : network_(network) {}

  void begin_frame(World& world) override;

  AdNetwork& network() { return network_; }
  // The overlay for a window of this size; empty when no advert is in front.
  AdOverlayLayout overlay(int width, int height) const;

 private:
  AdNetwork& network_;
};

}  // namespace engine
