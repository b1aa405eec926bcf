// Compiled as a file of engine_core by the test Layering.CoreCannotIncludeTheRenderer,
// which passes only when the last include is refused: an engine library sees its
// own folder and what it links (the first two must be found), never a library it
// does not link. The order is the point.
// clang-format off
#include "engine/core/world.h"
#include "platform/scene.h"
#include "engine/render/renderer.h"
// clang-format on
