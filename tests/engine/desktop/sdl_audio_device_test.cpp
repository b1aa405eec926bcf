// The SDL device path end to end, on SDL's "disk" driver: what the mixer sends
// to the device lands in a file instead of a sound card.

#include "engine/desktop/sdl_audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"

namespace {

TEST(SdlAudioDevice, MixedSoundReachesTheDevice) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("gr_sdl_audio_" + std::to_string(::getpid()) + ".raw"))
          .string();
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::string why;
  auto device = engine::open_sdl_audio_device(&why);
  ::unsetenv("SDL_AUDIODRIVER");
  if (!device) GTEST_SKIP() << "no disk audio driver: " << why;
  const int rate = device->sample_rate(), channels = device->channels();
  EXPECT_TRUE(rate == 44100 || rate == 48000) << rate;
  EXPECT_EQ(channels, 2);

  // A square wave of 0.2 s on one voice, quiet enough to pass the limiter untouched.
  engine::AudioClip clip;
  clip.sample_rate = rate;
  std::vector<float> levels;
  for (int i = 0; i < rate / 5; ++i) levels.push_back((i / 50) % 2 ? 0.5f : -0.5f);
  clip.set_levels(levels);
  {
    engine::AudioSystem audio(std::move(device));
    engine::Mixer& m = audio.mixer();
    int voice = m.claim_voice();
    std::uint32_t gen = m.play(voice, &clip, 0.05f, 1, false, false);
    for (int i = 0; i < 200 && m.playing(voice, gen); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m.playing(voice, gen)) << "the device's thread played the clip through";
  }  // closes the device

  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(file);
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  // Both channels carry the wave at the master gain, for as many frames as the clip has.
  const float level = 0.05f * std::fabs(clip.sample(0)) * engine::Mixer::kMasterGain;
  std::size_t frames = 0;
  for (std::size_t i = 0; i + 1 < out.size(); i += 2)
    frames += std::fabs(std::fabs(out[i]) - level) < 1e-4f && out[i] == out[i + 1];
  EXPECT_EQ(frames, clip.frames);
}

}  // namespace
