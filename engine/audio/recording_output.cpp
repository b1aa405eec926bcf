/*
 * Turns game time into a whole number of audio frames and appends their mix to one growing buffer.
 */
#include "engine/audio/recording_output.h"

#include <cmath>

#include "engine/audio/mixer.h"

namespace engine {

void RecordingOutput::frame(Mixer& mixer, double seconds) {
  mixer_ = &mixer;
  // At 44100 Hz, calls of 1/144 s owe 306.25 frames: three render 306, the fourth 307.
  owed_ += seconds * rate_;
  int frames = static_cast<int>(std::floor(owed_));
  owed_ -= frames;
  render(frames);
}

void RecordingOutput::render(int frames) {
  if (!mixer_ || frames <= 0) return;
  std::size_t at = samples_.size();
  samples_.resize(at + static_cast<std::size_t>(frames) * channels_);
  mixer_->mix(samples_.data() + at, frames);
}

}  // namespace engine
