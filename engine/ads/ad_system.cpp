#include "engine/ads/ad_system.h"

#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace engine {

void AdSystem::begin_frame(World& world) {
  // The last frame's real length: this frame's is taken after phase 1.
  network_.frame_boundary(world.clock().unscaled_delta_time);
  bool in_front = network_.in_front().has_value();
  if (const auto& ad = network_.in_front()) {
    if (InputSystem* in = InputSystem::current()) {
      AdOverlayLayout layout = layout_ad_overlay(*ad, in->screen_width(), in->screen_height());
      bool close = in->key_down("escape");
      for (const Touch& t : in->touches())
        if (t.phase == TouchPhase::Ended && layout.close_contains(t.position)) close = true;
      // The closed event comes at the next boundary; this frame stays paused, so
      // the tap or key that closed the advert never reaches the game.
      if (close) (void)network_.close();
    }
  }
  world.set_suspended(in_front);
}

AdOverlayLayout AdSystem::overlay(int width, int height) const {
  const auto& ad = network_.in_front();
  return ad ? layout_ad_overlay(*ad, width, height) : AdOverlayLayout{};
}

}  // namespace engine
