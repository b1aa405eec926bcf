#pragma once
// Where the mix goes. An output either pulls sound from the mixer on a thread of
// its own (the SDL device) or is driven by the game loop, once a frame, with the
// frame's game time (the recording output of tests).

#include <memory>
#include <string>

namespace engine {

class Mixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sample_rate() const = 0;  // Hz
  virtual int channels() const = 0;     // 1 or 2
  // Begins taking sound from `mixer`, which outlives the output (the system
  // destroys the output first). Main thread, once.
  virtual void start(Mixer& mixer) = 0;
  // Game-loop outputs: called at the end of every frame with its game seconds.
  // Outputs with their own thread ignore it.
  virtual void frame(Mixer& mixer, double seconds) {
    (void)mixer;
    (void)seconds;
  }
  // Stops and resumes the sound (the window lost focus). Main thread.
  virtual void set_paused(bool paused) { (void)paused; }
};

}  // namespace engine
