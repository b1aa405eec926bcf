#include "engine/web/web_audio_output.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"

// The context lives on the page (Module.grAudio). Browsers start it suspended
// until the page is touched or a key is pressed, so the first such event resumes it.
// clang-format off
EM_JS(int, gr_web_audio_open, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var ctx = new Context({latencyHint: 'interactive'});
  Module.grAudio = {ctx: ctx, end: 0, paused: false};
  var wake = function() {
    if (!Module.grAudio.paused && ctx.state !== 'running') ctx.resume();
  };
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(name) {
    window.addEventListener(name, wake, {capture: true});
  });
  return ctx.sampleRate | 0;
});
// clang-format on

// Seconds of sound scheduled ahead of what the card plays now; -1 while the
// browser keeps the sound off.
// clang-format off
EM_JS(double, gr_web_audio_ahead, (), {
  var a = Module.grAudio;
  if (a.ctx.state !== 'running') return -1;
  return Math.max(0, a.end - a.ctx.currentTime);
});
// clang-format on

// Plays `frames` interleaved stereo frames at `samples` right after what is queued.
// clang-format off
EM_JS(void, gr_web_audio_queue, (const float* samples, int frames), {
  var a = Module.grAudio;
  var buffer = a.ctx.createBuffer(2, frames, a.ctx.sampleRate);
  var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  var base = samples >> 2;
  for (var i = 0; i < frames; ++i) {
    left[i] = HEAPF32[base + 2 * i];
    right[i] = HEAPF32[base + 2 * i + 1];
  }
  var node = a.ctx.createBufferSource();
  node.buffer = buffer;
  node.connect(a.ctx.destination);
  var start = Math.max(a.end, a.ctx.currentTime + 0.005);
  node.start(start);
  a.end = start + frames / a.ctx.sampleRate;
});
// clang-format on

// clang-format off
EM_JS(void, gr_web_audio_pause, (int paused), {
  var a = Module.grAudio;
  a.paused = !!paused;
  if (paused) a.ctx.suspend(); else a.ctx.resume();
});
// clang-format on

namespace engine {
namespace {

constexpr double kAhead = 0.1;      // seconds of sound kept queued
constexpr double kMaxChunk = 0.25;  // never more in one frame (after a stall)

class WebAudioOutput : public AudioOutput {
 public:
  explicit WebAudioOutput(int rate) : rate_(rate) {}
  int sample_rate() const override { return rate_; }
  int channels() const override { return 2; }
  void start(Mixer&) override {}

  void frame(Mixer& mixer, double seconds) override {
    double ahead = gr_web_audio_ahead();
    if (ahead < 0) {
      // No sound yet: keep the voices in time with the game, silently.
      owed_ += seconds * rate_;
      int frames = int(std::floor(owed_));
      owed_ -= frames;
      if (frames > 0) mixer.advance(frames);
      return;
    }
    owed_ = 0;
    double want = std::min(kAhead - ahead, kMaxChunk);
    int frames = int(want * rate_);
    if (frames < 128) return;  // enough queued
    buffer_.resize(std::size_t(frames) * 2);
    mixer.mix(buffer_.data(), frames);
    gr_web_audio_queue(buffer_.data(), frames);
  }

  void set_paused(bool paused) override { gr_web_audio_pause(paused ? 1 : 0); }

 private:
  int rate_;
  double owed_ = 0;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<AudioOutput> open_web_audio(std::string* why_not) {
  int rate = gr_web_audio_open();
  if (rate <= 0) {
    if (why_not) *why_not = "this browser has no Web Audio";
    return nullptr;
  }
  return std::make_unique<WebAudioOutput>(rate);
}

}  // namespace engine
