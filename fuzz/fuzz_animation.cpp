// Animation controllers: any text is a controller or a refusal with its place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/animation/controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto c = engine::parse_controller(text, "animations/fuzz.json", "animations/fuzz.json");
  if (!c) {
    (void)c.error().text();
    return 0;
  }
  (void)c.value();
  return 0;
}
