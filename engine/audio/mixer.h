#pragma once
// The software mixer: a fixed set of voices, each playing one clip with its own
// volume, pitch (by resampling), loop and mute, summed into float frames (each
// clip's 16-bit samples read as levels, AudioClip::sample()), then
// raised by the master gain and held under full scale by the limiter.
//
// Threads: voices are claimed, started, changed and stopped on the main thread;
// mix() and advance() run on the audio thread (or on the main thread for
// outputs driven by the game loop). The hand-over is lock-free: each voice's
// settings are atomics, a restart is a new generation number, and the audio side
// reports back which generation has ended. mix() and advance() never allocate
// or lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"

namespace engine {

class Mixer {
 public:
  static constexpr int kVoices = 256;
  static constexpr int kBlockFrames = 1024;  // mixed in blocks of at most this many frames

  // The whole mix's gain. The game's sources are balanced against each other
  // at low volumes (so that many fit at once); this brings the whole mix to
  // where phone games and apps play (about -16 LUFS over the start screen and a
  // run, measured by MixLoudness), and the limiter holds its peaks under -1 dBTP.
  static constexpr float kMasterGain = 13.6f;  // +22.7 dB

  // `channels` 1 or 2 (a mono mix copied to both); `sample_rate` in Hz. Without
  // `limit` the sum is only clamped to -1..1 (for measuring the limiter's cost).
  Mixer(int sample_rate, int channels, float master_gain = kMasterGain, bool limit = true);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sample_rate() const { return rate_; }
  int channels() const { return channels_; }
  float master_gain() const { return master_gain_; }

  // Main thread. A voice index, or -1 when every voice is taken.
  int claim_voice();
  // Stops the voice and makes it free for claim_voice().
  void release_voice(int voice);
  // Plays `clip` from its start (restarting whatever the voice played) and
  // returns this play's generation. `clip` must outlive the voice's use.
  std::uint32_t play(int voice, const AudioClip* clip, float volume, float pitch, bool loop, bool mute);
  void set_volume(int voice, float volume);  // 0..1
  void set_pitch(int voice, float pitch);    // playback rate, 0..16
  void set_loop(int voice, bool loop);
  void set_mute(int voice, bool mute);  // silent, the position runs on
  void stop(int voice);
  // True until the play of generation `generation` has ended (a non-looping
  // clip reached its end) or was stopped or replaced.
  bool playing(int voice, std::uint32_t generation) const;
  // Seconds into the clip, as of the last block mixed.
  double position(int voice) const;

  // Audio thread: sums every voice into `out` (`frames` frames of channels()
  // interleaved floats), times the master gain, limited to -1..1.
  void mix(float* out, int frames);
  // Audio thread: lets `frames` frames of time pass for every voice, without sound.
  void advance(int frames);

 private:
  struct Control {  // written by the main thread, read by the audio thread
    std::atomic<const AudioClip*> clip{nullptr};
    std::atomic<float> volume{1}, pitch{1};
    std::atomic<bool> loop{false}, mute{false};
    std::atomic<std::uint32_t> play_gen{0};  // a new value restarts the voice
    std::atomic<std::uint32_t> stop_gen{0};  // equal to play_gen: stopped
    // Written by the audio thread.
    std::atomic<std::uint32_t> ended_gen{0};
    std::atomic<double> position{0};  // frames of the clip
  };
  struct Run {  // the audio thread's own
    std::uint32_t gen = 0;
    double pos = 0;
    bool active = false;
  };
  void process(int frames, float* sum);  // sum == nullptr: advance only

  int rate_, channels_;
  float master_gain_;
  bool limit_;
  Limiter limiter_;
  std::array<Control, kVoices> control_;
  std::array<Run, kVoices> run_;
  std::vector<float> block_;  // the mono sum of one block
  std::vector<int> free_;     // main thread: unclaimed voices
  std::array<bool, kVoices> claimed_{};
};

}  // namespace engine
