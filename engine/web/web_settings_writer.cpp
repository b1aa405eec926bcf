// The page's side of SettingsWriter: the store goes to the browser's local
// storage, which outlives the tab. One setItem replaces the whole text at once,
// so a tab closed at any moment leaves the old store or the new one, never half
// of one. The page copies the stored text into the settings file before the
// game starts (index.html), and each write here keeps that file too, so the
// store reads and reports as it does on the desktop. A page has no threads:
// writes happen when submitted, at the end of the frame that changed a value.

#include <emscripten.h>

// The desktop's writer thread and its hand-over fields are unused here.
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "engine/services/settings_writer.h"

// 0 when stored; else the browser's reason is written into `why` (`size` bytes).
// clang-format off
EM_JS(int, gr_web_store_settings, (const char* text, char* why, int size), {
  try {
    window.localStorage.setItem('grumlet-run/settings.json', UTF8ToString(text));
    return 0;
  } catch (e) {
    var reason = "cannot keep the settings in the browser's storage: " + e;
    // The player is told once (page.js); the game's report goes to the console.
    if (Module.grStorageFailed) Module.grStorageFailed(reason);
    stringToUTF8(reason, why, size);
    return 1;
  }
});
// clang-format on

namespace engine {

SettingsWriter::SettingsWriter(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {}

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::submit(SettingsMap snapshot) {
  std::string text = settings_to_text(snapshot);
  std::string error = replace_file_atomically(path_, text);
  if (error.empty()) {
    char why[256] = {};
    if (gr_web_store_settings(text.c_str(), why, int(sizeof why)) != 0) error = why;
  }
  last_failed_ = !error.empty();
  if (error.empty()) {
    ++files_written_;
  } else if (!reported_) {
    reported_ = true;
    report_("settings: " + error + "; settings are kept in memory only");
  }
}

void SettingsWriter::wait_idle() {}

void SettingsWriter::run() {}

}  // namespace engine
