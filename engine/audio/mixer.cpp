/*
 * Plays voices for two sides that share only the atomics in `control_`: callers store settings
 * there, and process() reads them and keeps its own playback state in `run_`. Each play() gets a
 * new generation number; stopping and ending are recorded as the number they apply to, so neither
 * can affect a later play. mix() and advance() both cut their frames into blocks and run process()
 * on them, one adding up sound and the other only passing time. Claiming and releasing use a plain
 * free list without a lock, so they belong to one thread.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The audio thread must never wait on the main thread.
static_assert(std::atomic<const AudioClip*>::is_always_lock_free && std::atomic<float>::is_always_lock_free &&
              std::atomic<double>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

Mixer::Mixer(int sample_rate, int channels, float master_gain, bool limit)
    : rate_(sample_rate),
      channels_(channels),
      master_gain_(master_gain),
      limit_(limit),
      limiter_(sample_rate),
      block_(kBlockFrames) {
  free_.reserve(kVoices);
  // Pushed from high to low because claims take from the back: voice 0 goes out first.
  for (int v = kVoices - 1; v >= 0; --v) free_.push_back(v);
}

int Mixer::claim_voice() {
  if (free_.empty()) return -1;
  int v = free_.back();
  free_.pop_back();
  claimed_[v] = true;
  return v;
}

void Mixer::release_voice(int voice) {
  // A second release would put the voice on the free list twice, and two sources would then be
  // handed the same one.
  if (voice < 0 || voice >= kVoices || !claimed_[voice]) return;
  stop(voice);
  claimed_[voice] = false;
  free_.push_back(voice);
}

std::uint32_t Mixer::play(int voice, const AudioClip* clip, float volume, float pitch, bool loop, bool mute) {
  Control& c = control_[voice];
  c.clip.store(clip, std::memory_order_relaxed);
  set_volume(voice, volume);
  set_pitch(voice, pitch);
  set_loop(voice, loop);
  set_mute(voice, mute);
  std::uint32_t gen = c.play_gen.load(std::memory_order_relaxed) + 1;
  if (gen == 0) gen = 1;  // 0 means "never played"
  // Release: the audio thread that sees the new generation also sees the settings above.
  c.play_gen.store(gen, std::memory_order_release);
  return gen;
}

void Mixer::set_volume(int voice, float volume) {
  control_[voice].volume.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}
void Mixer::set_pitch(int voice, float pitch) {
  control_[voice].pitch.store(std::clamp(pitch, 0.0f, 16.0f), std::memory_order_relaxed);
}
void Mixer::set_loop(int voice, bool loop) { control_[voice].loop.store(loop, std::memory_order_relaxed); }
void Mixer::set_mute(int voice, bool mute) { control_[voice].mute.store(mute, std::memory_order_relaxed); }

void Mixer::stop(int voice) {
  Control& c = control_[voice];
  // Marks only the current generation as stopped: after play 5 and this stop, a new play gets 6,
  // which differs from the stored 5 and sounds.
  c.stop_gen.store(c.play_gen.load(std::memory_order_relaxed), std::memory_order_release);
}

bool Mixer::playing(int voice, std::uint32_t generation) const {
  const Control& c = control_[voice];
  return generation != 0 && c.play_gen.load(std::memory_order_relaxed) == generation &&
         c.stop_gen.load(std::memory_order_acquire) != generation &&
         c.ended_gen.load(std::memory_order_acquire) != generation;
}

double Mixer::position(int voice) const {
  const Control& c = control_[voice];
  const AudioClip* clip = c.clip.load(std::memory_order_relaxed);
  if (!clip) return 0;
  return c.position.load(std::memory_order_relaxed) / clip->sample_rate;
}

void Mixer::mix(float* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kBlockFrames);
    std::fill(block_.begin(), block_.begin() + n, 0.0f);
    process(n, block_.data());
    // The master gain comes before the limiter, so the limiter judges the level that is really
    // sent out.
    for (int i = 0; i < n; ++i) block_[i] *= master_gain_;
    if (limit_) limiter_.process(block_.data(), n);
    for (int i = 0; i < n; ++i) {
      float s = std::clamp(block_[i], -1.0f, 1.0f);
      for (int ch = 0; ch < channels_; ++ch) *out++ = s;
    }
    frames -= n;
  }
}

void Mixer::advance(int frames) {
  while (frames > 0) {
    int n = std::min(frames, kBlockFrames);
    process(n, nullptr);
    if (limit_) limiter_.advance(n);
    frames -= n;
  }
}

void Mixer::process(int frames, float* sum) {
  for (int v = 0; v < kVoices; ++v) {
    Control& c = control_[v];
    Run& r = run_[v];
    std::uint32_t gen = c.play_gen.load(std::memory_order_acquire);
    // A changed generation rewinds the voice even in mid-sound, which is how playing again
    // restarts it.
    if (gen != r.gen) {
      r.gen = gen;
      r.pos = 0;
      r.active = gen != 0;
    }
    if (!r.active) continue;
    const AudioClip* clip = c.clip.load(std::memory_order_relaxed);
    // An empty clip ends here as well; further down, a length of 0 would break the looping
    // arithmetic.
    if (c.stop_gen.load(std::memory_order_acquire) == gen || !clip || clip->frames == 0) {
      r.active = false;
      c.ended_gen.store(gen, std::memory_order_release);
      continue;
    }
    const std::int16_t* s = clip->samples.data();
    const double len = static_cast<double>(clip->frames);
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by 0.5.
    // Pitch 0 gives 0, so the voice holds its place and does not end.
    const double step = c.pitch.load(std::memory_order_relaxed) * clip->sample_rate / rate_;
    const bool loop = c.loop.load(std::memory_order_relaxed);
    const float volume =
        c.mute.load(std::memory_order_relaxed) ? 0.0f : c.volume.load(std::memory_order_relaxed);
    double pos = r.pos;
    bool ended = false;
    // A muted voice still moves on, so unmuting it picks the sound up where it would have been.
    if (!sum || volume == 0.0f || clip->length_only()) {
      // Silent: only time passes.
      pos += step * frames;
      if (pos >= len) {
        if (loop)
          pos = std::fmod(pos, len);
        else
          ended = true;
      }
    } else {
      const std::size_t last = clip->samples.size() - 1;
      const float level = volume * AudioClip::kSampleScale;  // the volume of one step of a sample
      for (int i = 0; i < frames; ++i) {
        std::size_t k = static_cast<std::size_t>(pos);
        float frac = static_cast<float>(pos - static_cast<double>(k));
        // Blends two neighbouring samples: at position 2.25 with values 100 and 200 the result is
        // 125. The last sample's neighbour is the first one when looping, which joins the ends, or
        // else 0.
        float a = static_cast<float>(s[k]), b = static_cast<float>(k < last ? s[k + 1] : (loop ? s[0] : 0));
        sum[i] += level * (a + (b - a) * frac);
        pos += step;
        if (pos >= len) {
          if (!loop) {
            ended = true;
            break;
          }
          pos -= len;
          // Needed only when one step is longer than the clip: with length 3, position 10 becomes
          // 7 and then 1, so the index stays inside the samples.
          if (pos >= len) pos = std::fmod(pos, len);
        }
      }
    }
    r.pos = pos;
    // The position goes out before the end mark below, so a thread that sees the sound as ended
    // also sees the full length here.
    c.position.store(ended ? len : pos, std::memory_order_relaxed);
    if (ended) {
      r.active = false;
      c.ended_gen.store(gen, std::memory_order_release);
    }
  }
}

}  // namespace engine
