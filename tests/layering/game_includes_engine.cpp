// Compiled as a file of the game by the test Layering.GameCannotIncludeTheEngine,
// which passes only when the last include is refused: the game sees platform/ and
// game/ (the first two must be found), never engine/. The order is the point.
// clang-format off
#include "game/game_types.h"
#include "platform/scene.h"
#include "engine/core/world.h"
// clang-format on
