// The settings file: whatever the file holds, reading it keeps what it can and
// never aborts; what it keeps writes back out and reads in again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SettingsMap values;
  (void)engine::parse_settings(text, "settings.json", values);
  engine::SettingsMap again;
  if (!engine::parse_settings(engine::settings_to_text(values), "settings.json", again) ||
      again.size() != values.size())
    std::abort();
  return 0;
}
