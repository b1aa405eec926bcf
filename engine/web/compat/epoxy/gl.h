// The web build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose
// functions emscripten links directly.
#pragma once

#include <GLES3/gl3.h>

// Desktop GL calls the renderer makes, in their ES form.
inline void glDepthRange(double near_value, double far_value) {
  glDepthRangef(static_cast<float>(near_value), static_cast<float>(far_value));
}
