#include "engine/services/settings_writer.h"

namespace engine {

namespace {

SettingsWriterMaker g_maker = nullptr;

}  // namespace

void set_settings_writer_maker(SettingsWriterMaker maker) { g_maker = maker; }

std::unique_ptr<SettingsWriter> make_settings_writer(std::string path, SettingsWriter::Report report) {
  return g_maker ? g_maker(std::move(path), std::move(report)) : nullptr;
}

}  // namespace engine
