#pragma once
// The game's sound: the mixer, its output and the bridge from AudioSource
// components to voices.
//
// The app (or a test fixture) creates one AudioSystem and registers it with the
// World; AudioSources find it through current(). With an output that has its own
// thread (the SDL device) voices advance in real time; with a game-loop output
// (RecordingOutput), or with none (headless, no device), they advance by each
// frame's game time at the end of the frame, so a non-looping source stops
// playing once its clip's length (divided by its pitch) has passed in game time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"
#include "engine/core/world_system.h"

class AudioSource;

namespace engine {

class AudioSystem : public WorldSystem {
 public:
  // Sample rate of silent runs and the default of recordings.
  static constexpr int kSilentRate = 44100;

  // `output` nullptr: the game runs silent and says so once per program on
  // stderr ("audio: no audio device (<why_silent>); running silent"); its clips
  // are length-only. With an output, every recipe under assets/sounds/ is
  // synthesised at the output's rate on a thread of its own, from the end of
  // the second frame on; a source that plays a clip not made yet waits for it
  // (or makes it).
  explicit AudioSystem(std::unique_ptr<AudioOutput> output, std::string why_silent = "headless run");
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system alive now (the last one created), or nullptr.
  static AudioSystem* current();

  // Frame phase 7: game-loop outputs and silent runs advance by the frame's game
  // time; voices whose sound has ended are given back.
  void end_frame(World& world) override;

  Mixer& mixer() { return mixer_; }
  AudioOutput* output() { return output_.get(); }
  int sample_rate() const { return mixer_.sample_rate(); }
  // Stops and resumes the device (the window lost or got focus). Main thread.
  void set_paused(bool paused);

  // The bridge from AudioSource (main thread). play() returns false when the
  // source's clip gives no sound (none, refused, or every voice taken).
  bool play(const AudioSource& source);
  void stop(const AudioSource& source);
  void changed(const AudioSource& source);  // volume, pitch, loop, mute or channel
  // The player's channel volumes changed: every voice takes its source's new level.
  void refresh_volumes();
  bool is_playing(const AudioSource& source) const;
  double position(const AudioSource& source) const;  // seconds into its clip; 0 when not playing
  void forget(const AudioSource& source);            // the source is going away

 private:
  struct Voice {
    int index;
    std::uint32_t generation;
  };
  std::unique_ptr<AudioOutput> output_;
  Mixer mixer_;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::vector<std::shared_ptr<const AudioClip>> held_;  // clips voices may point at
  double owed_frames_ = 0;                              // silent runs: fractions of a frame carried over
  int frames_ended_ = 0;
  std::atomic<bool> stop_preload_{false};
  std::thread preload_;
};

}  // namespace engine
