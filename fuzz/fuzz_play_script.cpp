// Play scripts: any text is a script or a refusal with its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/app/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto s = engine::parse_play_script(text, "fuzz.play");
  // A refusal names the file and the line.
  if (!s && s.error().text().rfind("fuzz.play:" + s.error().place + ": ", 0) != 0) std::abort();
  return 0;
}
