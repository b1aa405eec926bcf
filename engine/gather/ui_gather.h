#pragma once
// Turning canvas trees into UI quads: images (solid, rounded, circle, a model's
// picture), texts as glyph quads, the pressed and disabled looks of buttons and
// sliders (their fill and handle are images that the slider places). Headless (no GL): tests read the quads,
// the UI renderer draws them in one call. Main thread, render phase.

#include <functional>
#include <string>
#include <vector>

#include "engine/gather/font.h"
#include "engine/gather/frame_gather.h"
#include "engine/gather/text_layout.h"
#include "engine/ui/layout.h"

namespace engine {

enum class UiShape { Solid = 0, Rounded = 1, Circle = 2, Glyph = 3, Picture = 4 };

struct UiQuad {
  float rect[4];    // x, y, width, height in pixels, y up, origin at the bottom left
  float uv[4];      // atlas u0, v0 (bottom left) and u1, v1 (top right)
  float color[4];   // straight alpha
  float params[4];  // shape, corner radius (px), edge softness (px), unused
  // Glyphs and rounded shapes may carry a second layer drawn under them within
  // the same quad (a text's outline ring or drop shadow, a button's soft shadow):
  // one pass over those pixels instead of two. Alpha 0: no such layer.
  float under_rect[4] = {};      // as rect
  float under_uv[4] = {};        // glyphs: as uv
  float under_color[4] = {};     // straight alpha
  float under_params[4] = {};    // shapes: corner radius (px), edge softness (px), unused, unused
  GameObject* source = nullptr;  // the object it was drawn for
};

// A quad of one layer at x, y (bottom left), w x h pixels, in straight-alpha
// `color`: its shape, corner radius and edge softness in pixels, and for glyphs
// and pictures the atlas corners `uv` (u0, v0, u1, v1).
UiQuad ui_quad(float x, float y, float w, float h, Color color, UiShape shape, float radius, float soft,
               const float* uv = nullptr);

// The picture of a model for an image of `w` x `h` pixels: fills the atlas
// coordinates and returns true, or false when there is none (the image is then
// drawn as its plain shape).
using PictureLookup = std::function<bool(const std::string& sprite, int w, int h, float uv[4])>;

// A laid-out text's glyph quads, in `ink`: each glyph carries its outline ring
// (the block's outline_quads, in `under`) or, without those, a drop shadow
// `shadow_drop` pixels lower (none when 0), drawn under it in the same quad;
// where a ring or shadow would cover an earlier glyph of the text, it comes
// first, on its own, as all of them lie under all the text's glyphs.
void push_glyphs(const Font& font, const TextBlock& block, const Color& ink, const Color& under,
                 float shadow_drop, GameObject* source, std::vector<UiQuad>& out);

// Quads for laid-out UI elements (engine/ui's layout_ui, in draw order).
void gather_ui(const std::vector<UiElement>& elements, Font& font, const PictureLookup& pictures,
               std::vector<UiQuad>& out);

}  // namespace engine
