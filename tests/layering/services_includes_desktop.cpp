// Compiled as a file of engine_services by the test
// Layering.ServicesCannotIncludeTheDesktop, which passes only when the last
// include is refused: a library below the platform sees the headers it links
// (its own must be found), never the platform's backend, which links it. The
// order is the point.
// clang-format off
#include "engine/services/settings_store.h"
#include "engine/core/world.h"
#include "engine/desktop/settings_file_writer.h"
// clang-format on
