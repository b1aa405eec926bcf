#pragma once
// Clips by recipe path, synthesised once per sample rate and kept for the rest
// of the program (clips are immutable, so any number of mixers share them). A
// refused recipe is reported once on stderr ("audio: ...") and gives no clip.
// Safe on any thread: a clip being made on one thread is waited for by another.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// "sounds/jump.json" at `sample_rate` Hz; nullptr when the recipe is refused or
// missing. A length-only clip (for silent runs) reads the recipe but makes no samples.
std::shared_ptr<const AudioClip> clip_for(std::string_view path, int sample_rate, bool length_only = false);

// Every recipe under assets/sounds/, as asset paths, sorted.
std::vector<std::string> sound_recipe_paths();

// Synthesises every recipe under assets/sounds/ (start-up work, usually on a
// thread of its own), stopping early when *cancel becomes true. Returns how
// many were refused.
int preload_clips(int sample_rate, const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
