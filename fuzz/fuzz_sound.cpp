// Sound recipes: parsed, and what parses is synthesised at a low sample rate
// (recipes are capped in length, so this stays quick).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto recipe = engine::parse_sound_recipe(text, "sounds/fuzz.json");
  if (!recipe) {
    (void)recipe.error().text();
    return 0;
  }
  (void)engine::clip_frames(recipe.value(), 8000);
  (void)engine::synthesize(recipe.value(), 2000);
  return 0;
}
