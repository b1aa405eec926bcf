// The desktop's parts, handed to the libraries that call them.

#include <memory>

#include "engine/backend/platform.h"
#include "engine/backend/png_writer.h"
#include "engine/backend/system_network.h"
#include "engine/backend/url_spawn.h"
#include "engine/desktop/settings_file_writer.h"
#include "engine/render/screenshot_writer.h"
#include "engine/services/reachability.h"
#include "engine/services/url_opener.h"

namespace engine {

namespace {

// The path and callback are taken by value and moved on, which spares a second copy of each.
std::unique_ptr<SettingsWriter> make_file_writer(std::string path, SettingsWriter::Report report) {
  return std::make_unique<SettingsFileWriter>(std::move(path), std::move(report));
}

}  // namespace

// Passes on the functions themselves and calls none of them here, so a settings writer is built
// only when its maker is called.
void install_platform() {
  set_settings_writer_maker(make_file_writer);
  set_url_spawner(spawn_url_opener);
  set_network_probe(system_network_up);
  set_screenshot_writer(write_png);
}

}  // namespace engine
