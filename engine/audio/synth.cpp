#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/audio/biquad.h"

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level before the release: linear attack, then a squared fall to the sustain.
double held_level(double t, const Envelope& e) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) {
    double x = 1 - t / e.decay;
    return e.sustain + (1 - e.sustain) * x * x;
  }
  return e.sustain;
}

double envelope(double t, double hold, const Envelope& e) {
  if (t < hold) return held_level(t, e);
  double x = e.release > 0 ? (t - hold) / e.release : 1;
  if (x >= 1) return 0;
  double l = held_level(hold, e);
  return l * (1 - x) * (1 - x);
}

// Softens the jumps of square and saw waves so high notes do not alias harshly.
double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double oscillator(Wave wave, double phase, double dt, double duty) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 1 - 4 * std::fabs(phase - 0.5);
    case Wave::Saw:
      return 2 * phase - 1 - poly_blep(phase, dt);
    case Wave::Square: {
      double v = phase < duty ? 1 : -1;
      v += poly_blep(phase, dt);
      double falling = phase - duty;
      v -= poly_blep(falling < 0 ? falling + 1 : falling, dt);
      return v - (2 * duty - 1);  // without the DC of an uneven duty
    }
    case Wave::Noise:
      break;
  }
  return 0;
}

struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

double tone_hz(const Layer& layer, const Tone& tone, double t) {
  double hz = tone.hz;
  if (layer.sweep) {
    const Sweep& s = *layer.sweep;
    double target = s.relative ? tone.hz * std::pow(2.0, s.semitones / 12.0) : s.to_hz;
    double time = s.time > 0 ? s.time : tone.hold;
    double x = std::min(t / time, 1.0);
    hz = s.exponential ? tone.hz * std::pow(target / tone.hz, x) : tone.hz + (target - tone.hz) * x;
  }
  if (layer.vibrato)
    hz *= std::pow(2.0, layer.vibrato->depth * std::sin(kTwoPi * layer.vibrato->rate * t) / 12.0);
  return hz;
}

// Pitch changes (sweeps, vibrato) are worked out every this many samples: about
// 2.7 kHz at 44.1 kHz, far finer than the ear follows, and it saves most of the cost.
constexpr std::size_t kControlSamples = 16;

// One tone's progress through its samples, carried from block to block.
struct ToneRun {
  const Tone* tone;
  std::size_t first, count, k = 0;
  double p1 = 0, p2 = 0, hz;
  Noise noise;
};

// Layers are rendered a block at a time: a layer needs its own buffer only for
// its filter, and a block of it is enough, where a whole layer of the theme
// would be another 2.9 MB while it is made.
constexpr std::size_t kBlockSamples = 4096;

// Adds `layer` at its volume into mix[begin, end) (the layer's span). Each
// sample gets the same sums in the same order as rendering the whole layer at
// once would give it: the tones in order, then the filter, then the volume.
// Samples are kept as floats (24 bits, far below hearing); the oscillators'
// phases, the envelopes and the filters work in doubles.
void add_layer(const Layer& layer, int rate, std::size_t begin, std::size_t end, float* mix, std::size_t size,
               std::vector<float>& block) {
  const double detune = std::pow(2.0, layer.detune_cents / 1200.0);
  const double nyquist = 0.5 * rate;
  const bool gliding = layer.sweep || layer.vibrato;
  std::vector<ToneRun> runs;
  runs.reserve(layer.tones.size());
  // The noise runs on from one tone to the next: each tone starts where the
  // samples of the tones before it left the generator.
  Noise noise(layer.seed);
  for (const Tone& tone : layer.tones) {
    std::size_t first = static_cast<std::size_t>(std::lround(tone.start * rate));
    std::size_t count = static_cast<std::size_t>(std::ceil((tone.hold + layer.envelope.release) * rate));
    runs.push_back(ToneRun{&tone, first, count, 0, 0, 0, tone.hz, noise});
    if (layer.wave == Wave::Noise && first < size)
      for (std::size_t k = 0, n = std::min(count, size - first); k < n; ++k) noise.next();
  }
  Biquad bq;
  std::size_t filter_begin = 0, filter_end = 0;
  double span = 1;
  if (layer.filter) {
    const Filter& f = *layer.filter;
    filter_begin = static_cast<std::size_t>(std::lround(layer.begin * rate));
    filter_end = std::min(size, static_cast<std::size_t>(std::ceil(layer.end * rate)) + 1);
    span = std::max<double>(1.0, static_cast<double>(filter_end - filter_begin));
    bq.set(f.type, f.cutoff, f.q, rate);
  }
  const float volume = static_cast<float>(layer.volume);
  for (std::size_t b0 = begin; b0 < end; b0 += kBlockSamples) {
    const std::size_t b1 = std::min(end, b0 + kBlockSamples);
    std::fill(block.begin(), block.begin() + static_cast<long>(b1 - b0), 0.0f);
    for (ToneRun& r : runs) {
      // This block's samples of the tone: up to its end, the clip's end and the block's end.
      if (r.first >= b1) continue;
      const std::size_t stop = std::min({r.count, size - std::min(size, r.first), b1 - r.first});
      if (r.k >= stop) continue;
      const Tone& tone = *r.tone;
      double p1 = r.p1, p2 = r.p2, hz = r.hz;  // in registers for the loop
      for (std::size_t k = r.k; k < stop; ++k) {
        double t = static_cast<double>(k) / rate;
        double v;
        if (layer.wave == Wave::Noise) {
          v = r.noise.next();
        } else {
          if (k == 0 || (gliding && k % kControlSamples == 0))
            hz = std::min(tone_hz(layer, tone, t), nyquist);
          double dt = hz / rate;
          v = oscillator(layer.wave, p1, dt, layer.duty);
          p1 += dt;
          p1 -= std::floor(p1);
          if (layer.detune_cents > 0) {
            double dt2 = std::min(hz * detune, nyquist) / rate;
            v = 0.5 * (v + oscillator(layer.wave, p2, dt2, layer.duty));
            p2 += dt2;
            p2 -= std::floor(p2);
          }
        }
        // A tone that starts before the span is worked out from its start (for
        // its phase) but sounds only inside it.
        if (r.first + k >= b0)
          block[r.first + k - b0] +=
              static_cast<float>(v * envelope(t, tone.hold, layer.envelope) * tone.velocity);
      }
      r.k = stop;
      r.p1 = p1;
      r.p2 = p2;
      r.hz = hz;
    }
    if (layer.filter) {
      const Filter& f = *layer.filter;
      for (std::size_t n = std::max(b0, filter_begin); n < std::min(b1, filter_end); ++n) {
        // A gliding cutoff is recomputed every 32 samples: smooth enough, and cheap.
        if (f.cutoff_end > 0 && (n - filter_begin) % 32 == 0)
          bq.set(f.type, f.cutoff * std::pow(f.cutoff_end / f.cutoff, (n - filter_begin) / span), f.q, rate);
        block[n - b0] = static_cast<float>(bq.process(block[n - b0]));
      }
    }
    for (std::size_t n = b0; n < b1; ++n) mix[n] += block[n - b0] * volume;
  }
}

}  // namespace

std::size_t clip_frames(const SoundRecipe& recipe, int sample_rate) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(recipe.length * sample_rate)));
}

namespace {

// The piece in floats, made in a buffer of malloc's own so that it can be
// shrunk in place once it holds the samples (see synthesize).
struct Levels {
  float* data = nullptr;
  std::size_t size = 0;    // floats held
  std::size_t length = 0;  // of them, the clip's
  Levels() = default;
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;
  ~Levels() { std::free(data); }
};

void mix_levels(const SoundRecipe& recipe, int sample_rate, Levels& out) {
  const std::size_t natural = static_cast<std::size_t>(std::ceil(recipe.natural_end * sample_rate)) + 1;
  const std::size_t length = clip_frames(recipe, sample_rate);
  // The whole piece in floats (a 15-second theme is 2.9 MB at 48 kHz), and a
  // block of one layer.
  const std::size_t size = std::max(natural, length);
  out.data = static_cast<float*>(std::calloc(size, sizeof(float)));
  if (!out.data) throw std::bad_alloc();
  out.size = size;
  float* mix = out.data;
  std::vector<float> block(kBlockSamples);
  for (const Layer& l : recipe.layers) {
    std::size_t begin = std::min(size, static_cast<std::size_t>(std::max(
                                           0.0, std::floor(static_cast<double>(l.begin) * sample_rate))));
    std::size_t end = std::min(size, static_cast<std::size_t>(std::ceil(l.end * sample_rate)) + 2);
    add_layer(l, sample_rate, begin, end, mix, size, block);
  }
  if (recipe.echo) {
    // The wet signal needs only the last `d` samples of itself and of the dry mix:
    // two rings of `d` instead of a second whole clip.
    const Echo& e = *recipe.echo;
    std::size_t d = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(e.delay * sample_rate)));
    std::vector<double> dry(d, 0.0), wet(d, 0.0);
    for (std::size_t n = 0; n < size; ++n) {
      const std::size_t r = n % d;
      const double w = n >= d ? dry[r] + e.feedback * wet[r] : 0.0;
      dry[r] = mix[n];
      wet[r] = w;
      mix[n] += static_cast<float>(e.mix * w);
    }
  }
  // In place: the head scaled, then a loop's tail folded onto it in order.
  const float gain = static_cast<float>(recipe.gain);
  for (std::size_t n = 0; n < length && n < size; ++n) mix[n] = mix[n] * gain;
  if (recipe.loop)
    for (std::size_t n = length; n < size; ++n) mix[n % length] += mix[n] * gain;
  out.length = std::min(length, size);
  if (recipe.normalize > 0) {
    float peak = 0;
    for (std::size_t n = 0; n < out.length; ++n) peak = std::max(peak, std::fabs(mix[n]));
    if (peak > 0) {
      const float k = static_cast<float>(recipe.normalize / peak);
      for (std::size_t n = 0; n < out.length; ++n) mix[n] *= k;
    }
  }
}

}  // namespace

std::vector<float> synthesize_levels(const SoundRecipe& recipe, int sample_rate) {
  Levels levels;
  mix_levels(recipe, sample_rate, levels);
  return std::vector<float>(levels.data, levels.data + levels.length);
}

AudioClip synthesize(const SoundRecipe& recipe, int sample_rate) {
  Levels levels;
  mix_levels(recipe, sample_rate, levels);
  // The samples take the floats' place, front to back: sample i lands on bytes
  // [2i, 2i + 2), which no float still to be read lies on. The buffer is then
  // cut to the samples, and only those are copied out: the floats and a second
  // whole clip are never held at once (the theme's floats are 2.9 MB).
  const std::size_t n = levels.length;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(levels.data);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int16_t s = AudioClip::quantize(levels.data[i]);
    std::memcpy(bytes + i * sizeof s, &s, sizeof s);
  }
  if (n > 0 && n * sizeof(std::int16_t) < levels.size * sizeof(float))
    if (void* cut = std::realloc(levels.data, n * sizeof(std::int16_t)))
      levels.data = static_cast<float*>(cut);
  AudioClip clip;
  clip.sample_rate = sample_rate;
  clip.samples.resize(n);
  if (n > 0) std::memcpy(clip.samples.data(), levels.data, n * sizeof(std::int16_t));
  clip.frames = n;
  return clip;
}

}  // namespace engine
