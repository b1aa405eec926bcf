/*
 * Keeps the platform's writer maker in one process-wide pointer, and turns the error text of each
 * write attempt into state and a single report.
 */
#include "engine/services/settings_writer.h"

namespace engine {

namespace {

SettingsWriterMaker g_maker = nullptr;

}  // namespace

void set_settings_writer_maker(SettingsWriterMaker maker) { g_maker = maker; }

std::unique_ptr<SettingsWriter> make_settings_writer(std::string path, SettingsWriter::Report report) {
  return g_maker ? g_maker(std::move(path), std::move(report)) : nullptr;
}

void SettingsWriteOutcome::note(const std::string& error) {
  last_failed_ = !error.empty();
  if (error.empty()) {
    ++files_written_;
  } else if (!reported_) {
    // Stays set after a later success, so fail, write, fail reports once.
    reported_ = true;
    report_("settings: " + error + "; settings are kept in memory only");
  }
}

}  // namespace engine
