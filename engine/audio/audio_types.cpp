#include "engine/audio/audio_types.h"

#include "engine/assets/asset_checks.h"
#include "engine/audio/sound_recipe.h"
#include "platform/audio.h"

namespace engine {

void register_audio_types(TypeRegistry& registry) {
  registry.component<AudioSource>();
  // A scene that names a broken sound recipe is refused at load.
  register_asset_check("sound", cached_file_check([](const std::string& file) -> std::optional<LoadError> {
                         auto recipe = read_sound_recipe(file);
                         if (recipe) return std::nullopt;
                         return recipe.error();
                       }));
}

}  // namespace engine
