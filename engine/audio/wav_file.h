#pragma once
// Writes a clip as a 16-bit PCM mono WAV file, to listen to a recipe or measure
// it with sox. Any thread.

#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// False (with the reason in *error) when the file cannot be written.
bool write_wav(const AudioClip& clip, const std::string& path, std::string* error);

}  // namespace engine
