#pragma once
// What the engine asks of the platform it runs on. Each platform is one folder
// (engine/desktop/, engine/web/) that implements the headers of engine/backend/
// and the classes the engine's libraries leave to it (Window, InputSource,
// AudioOutput, SettingsWriter); a build has exactly one.
//
// The libraries below the program call their platform only through what is
// handed to them here, so none of them links a platform: install_platform()
// gives the settings store its writer, the URL opener its way to open an
// address, the reachability answer its question to the system, and the
// renderer its screenshot writer. Programs call it once at start
// (program_main does; the tests, benchmarks and fuzz targets through
// engine/backend/install_at_start.cpp).

namespace engine {

void install_platform();

}  // namespace engine
