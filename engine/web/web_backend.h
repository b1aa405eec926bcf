#pragma once
// The web backend's own parts that other files of engine/web/ hand over.

#include <memory>
#include <string>

#include "engine/services/settings_writer.h"

namespace engine {

// The settings writer of the page: the browser's local storage (web_settings_writer.cpp).
std::unique_ptr<SettingsWriter> make_web_settings_writer(std::string path, SettingsWriter::Report report);

}  // namespace engine
