// Compiled as a file of engine_gather by the test Layering.GatherCannotIncludeTheDraw,
// which passes only when the last include is refused: what gathers a frame sees
// the libraries it links (its own folder and ui must be found), never the GL
// renderer that draws it. The order is the point.
// clang-format off
#include "engine/gather/frame_gather.h"
#include "engine/ui/layout.h"
#include "engine/render/gl_program.h"
// clang-format on
