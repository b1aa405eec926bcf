// The browser's parts, handed to the libraries that call them.

#include "engine/backend/platform.h"
#include "engine/backend/png_writer.h"
#include "engine/backend/system_network.h"
#include "engine/backend/url_spawn.h"
#include "engine/render/screenshot_writer.h"
#include "engine/services/reachability.h"
#include "engine/services/url_opener.h"
#include "engine/web/web_backend.h"

namespace engine {

void install_platform() {
  set_settings_writer_maker(make_web_settings_writer);
  set_url_spawner(spawn_url_opener);
  set_network_probe(system_network_up);
  set_screenshot_writer(write_png);
}

}  // namespace engine
