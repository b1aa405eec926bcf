#include "engine/desktop/audio_device_opener.h"

#include <SDL.h>

#include "engine/desktop/sdl_audio_device.h"

namespace engine {

AudioDeviceOpener::AudioDeviceOpener()
    : thread_([this] {
        device_ = open_sdl_audio_device(&why_not_);
        SDL_TLSCleanup();  // SDL frees its per-thread state only for threads it made itself
      }) {}

AudioDeviceOpener::~AudioDeviceOpener() {
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<AudioOutput> AudioDeviceOpener::take(std::string* why_not) {
  if (thread_.joinable()) thread_.join();
  if (!device_ && why_not) *why_not = why_not_;
  return std::move(device_);
}

}  // namespace engine
