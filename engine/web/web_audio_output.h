#pragma once
// The browser's sound: the mixer's output played through Web Audio.
//
// A page has no audio thread of its own here, so the game loop drives it: at the
// end of every frame (AudioOutput::frame) the output mixes enough to stay about
// a tenth of a second ahead of the sound card and schedules it as one buffer
// right after the last. While the browser keeps the sound off (no tap or key
// yet on the page, or the page hidden) the mix runs on in silence, so sounds
// keep time with the game. Main thread.

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine {

// The page's audio context, or nullptr with the reason in `*why_not` when the
// browser has no Web Audio.
std::unique_ptr<AudioOutput> open_web_audio(std::string* why_not);

}  // namespace engine
