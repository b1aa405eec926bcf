// Compiled as a file of the game by the test Layering.GameCannotIncludeTheEngine,
// which passes only when this include is refused: the game sees platform/ and
// game/, never engine/.
#include "engine/core/world.h"
