#include "engine/desktop/sdl_audio_device.h"

#include <SDL.h>

#include "engine/audio/mixer.h"
#include "engine/desktop/quiet_alsa.h"

namespace engine {
namespace {

class SdlAudioDevice : public AudioOutput {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, const SDL_AudioSpec& format) : id_(id), format_(format) {}
  ~SdlAudioDevice() override {
    if (id_ == 0) return;  // never opened
    // Closing waits for a callback in progress, so the mixer is not touched afterwards.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int sample_rate() const override { return format_.freq; }
  int channels() const override { return format_.channels; }
  void start(Mixer& mixer) override {
    SDL_LockAudioDevice(id_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
  }
  void set_paused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

  static void callback(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    int frames = bytes / static_cast<int>(sizeof(float)) / d->format_.channels;
    if (d->mixer_)
      d->mixer_->mix(reinterpret_cast<float*>(stream), frames);
    else
      SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
  }
  void set_id(SDL_AudioDeviceID id, const SDL_AudioSpec& format) {
    id_ = id;
    format_ = format;
  }

 private:
  SDL_AudioDeviceID id_;
  SDL_AudioSpec format_;
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> open_sdl_audio_device(std::string* why_not) {
  quiet_alsa_errors();  // the reason is said once, in the game's own line
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why_not) *why_not = SDL_GetError();
    return nullptr;
  }
  // The callback needs the device object before the device exists: make it
  // first and fill in the id once SDL has opened it (paused until start()).
  auto device = std::make_unique<SdlAudioDevice>(0, SDL_AudioSpec{});
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms a buffer: short enough for a jump to feel instant
  want.callback = &SdlAudioDevice::callback;
  want.userdata = device.get();
  // Only the rate may differ from what we ask: SDL converts the float stereo
  // stream to whatever the hardware takes.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    if (why_not) *why_not = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->set_id(id, have);
  return device;
}

}  // namespace engine
