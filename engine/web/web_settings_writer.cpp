// The page's side of SettingsWriter: the store goes to the browser's local
// storage, which outlives the tab. One setItem replaces the whole text at once,
// so a tab closed at any moment leaves the old store or the new one, never half
// of one. The page copies the stored text into the settings file before the
// game starts (index.html), and each write here keeps that file too, so the
// store reads and reports as it does on the desktop. A page has no threads:
// writes happen when submitted, at the end of the frame that changed a value.

#include <emscripten.h>

#include <memory>

#include "engine/services/settings_writer.h"
#include "engine/web/web_backend.h"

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

namespace {

class WebSettingsWriter final : public SettingsWriter {
 public:
  WebSettingsWriter(std::string path, Report report) : path_(std::move(path)), outcome_(std::move(report)) {}

  void submit(SettingsMap snapshot) override;
  void wait_idle() override {}
  int files_written() const override { return outcome_.files_written(); }
  bool last_write_failed() const override { return outcome_.last_failed(); }

 private:
  const std::string path_;
  SettingsWriteOutcome outcome_;
};

void WebSettingsWriter::submit(SettingsMap snapshot) {
  std::string text = settings_to_text(snapshot);
  std::string error = replace_file_atomically(path_, text);
  if (error.empty()) {
    char why[256] = {};
    if (gr_web_store_settings(text.c_str(), why, int(sizeof why)) != 0) error = why;
  }
  outcome_.note(error);
}

}  // namespace

std::unique_ptr<SettingsWriter> make_web_settings_writer(std::string path, SettingsWriter::Report report) {
  return std::make_unique<WebSettingsWriter>(std::move(path), std::move(report));
}

}  // namespace engine
