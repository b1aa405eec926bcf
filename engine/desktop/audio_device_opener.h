#pragma once
// Opens the desktop's sound device (open_sdl_audio_device) on a thread of its
// own. Finding out there is no sound server or card can take a tenth of a
// second (ALSA probing its cards, PulseAudio's client launching a D-Bus
// session), time in which the window and GL context can come up instead.
//
// SDL counts its started subsystems without a lock: start the opener after
// SDL's video subsystem is up, and start or stop no other SDL subsystem until
// take() returned. Main thread.

#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_output.h"

namespace engine {

class AudioDeviceOpener {
 public:
  AudioDeviceOpener();   // starts opening the device
  ~AudioDeviceOpener();  // waits for the thread; a device not taken is closed
  AudioDeviceOpener(const AudioDeviceOpener&) = delete;
  AudioDeviceOpener& operator=(const AudioDeviceOpener&) = delete;

  // Waits for the opening to finish and hands over the device, or returns
  // nullptr and says why in `*why_not`. Once; later calls return nullptr.
  std::unique_ptr<AudioOutput> take(std::string* why_not);

 private:
  std::unique_ptr<AudioOutput> device_;  // written by the thread until it is joined
  std::string why_not_;
  std::thread thread_;  // last: starts once the fields it writes exist
};

}  // namespace engine
