#pragma once
// The desktop's sound card through SDL2: a float output at the device's own
// rate (44.1 or 48 kHz), stereo or mono, pulled by SDL's audio thread.

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine {

// Opens the default playback device, or returns nullptr and says why in `*why_not`
// (no device, no driver, a headless machine). Main thread, at start-up.
std::unique_ptr<AudioOutput> open_sdl_audio_device(std::string* why_not);

}  // namespace engine
