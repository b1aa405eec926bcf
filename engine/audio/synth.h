#pragma once
// Turns a sound recipe into samples. Deterministic: the same recipe at the same
// rate always gives the same clip. Any thread; allocates (start-up work).

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_recipe.h"

namespace engine {

AudioClip synthesize(const SoundRecipe& recipe, int sample_rate);
// The levels (-1..1) synthesize() quantises into the clip's samples.
std::vector<float> synthesize_levels(const SoundRecipe& recipe, int sample_rate);
// The frames synthesize() would give, without making them.
std::size_t clip_frames(const SoundRecipe& recipe, int sample_rate);

}  // namespace engine
