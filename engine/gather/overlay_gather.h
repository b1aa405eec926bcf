#pragma once
// The advert overlay's shapes, texts and pictures as UI quads, drawn after the
// game's UI with the same renderer. Main thread, render phase (before the main
// pass: pictures may be drawn off screen).

#include <vector>

#include "engine/ads/ad_overlay.h"
#include "engine/gather/font.h"
#include "engine/gather/ui_gather.h"

namespace engine {

void gather_ad_overlay(const AdOverlayLayout& layout, Font& font, const PictureLookup& pictures,
                       std::vector<UiQuad>& out);

}  // namespace engine
