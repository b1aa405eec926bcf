// Compiled into each program that does not start through program_main (the
// tests, benchmarks and fuzz targets): the platform's parts are handed to the
// engine's libraries before main, as program_main does first.

#include "engine/backend/platform.h"

namespace {

[[maybe_unused]] const bool g_installed = (engine::install_platform(), true);

}  // namespace
