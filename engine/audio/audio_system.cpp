/*
 * Gives each playing AudioSource a mixer voice, found again through a map keyed by the source's
 * address. play() fetches the clip, claims or reuses a voice and stores the generation the mixer
 * returns, which later tells whether that very play still runs. At the end of each frame time
 * moves on for silent runs and game-loop outputs, then ended voices go back to the mixer. The
 * channel volumes are shared by the whole program and outlast any one system.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/clip_library.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;

void say_once(bool* said, const std::string& text) {
  if (*said) return;
  *said = true;
  std::fprintf(stderr, "audio: %s\n", text.c_str());
}

bool g_said_silent = false;
bool g_said_full = false;

// The player's music and effects volumes, indexed by audio::Channel.
float g_channel_volume[2] = {1, 1};

// Both factors lie in 0..1: a source at 0.5 on a channel at 0.4 is mixed at 0.2.
float heard_volume(const AudioSource& source) {
  return source.volume() * g_channel_volume[static_cast<int>(source.channel())];
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output, std::string why_silent)
    : output_(std::move(output)),
      mixer_(output_ ? output_->sample_rate() : kSilentRate, output_ ? output_->channels() : 1) {
  if (!output_) say_once(&g_said_silent, "no audio device (" + why_silent + "); running silent");
  if (output_) output_->start(mixer_);
  g_current = this;
}

AudioSystem::~AudioSystem() {
  // The preload thread reads this flag through a pointer into the object, so it is joined before
  // the members go. The flag is looked at between clips, so the join may wait for one to be
  // finished.
  stop_preload_ = true;
  if (preload_.joinable()) preload_.join();
  output_.reset();  // the device's thread stops before the mixer goes
  // A system created later may already have taken this place; it stays current.
  if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::current() { return g_current; }

void AudioSystem::set_paused(bool paused) {
  if (output_) output_->set_paused(paused);
}

void AudioSystem::end_frame(World& world) {
  (void)world;
#ifndef __EMSCRIPTEN__  // a page has no threads: its clips are made when first played
  // The clips are made once the first frame is on its way, so that neither the
  // synthesis nor its buffers hold back the first picture.
  if (output_ && ++frames_ended_ == 2)
    preload_ = std::thread([this, rate = mixer_.sample_rate()] { preload_clips(rate, &stop_preload_); });
#endif
  double seconds = game_time::delta_time();
  if (output_) {
    output_->frame(mixer_, seconds);
  } else {
    // At 44100 Hz a frame of 1/144 s is 306.25 mixer frames: 306 pass now and 0.25 is carried, so
    // the fourth such frame passes 307.
    owed_frames_ += seconds * mixer_.sample_rate();
    int frames = static_cast<int>(std::floor(owed_frames_));
    owed_frames_ -= frames;
    mixer_.advance(frames);
  }
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (mixer_.playing(it->second.index, it->second.generation)) {
      ++it;
      continue;
    }
    mixer_.release_voice(it->second.index);
    it = voices_.erase(it);
  }
}

bool AudioSystem::play(const AudioSource& source) {
  // Nobody hears a silent run: its clips only need their lengths.
  auto clip = clip_for(source.clip().path, mixer_.sample_rate(), output_ == nullptr);
  if (!clip) {
    forget(source);
    return false;
  }
  // The mixer gets a bare pointer, so the clip is held here until the system goes, once however
  // often it is played.
  if (std::find(held_.begin(), held_.end(), clip) == held_.end()) held_.push_back(clip);
  auto it = voices_.find(&source);
  // A source that still has a voice restarts on it, which works even when every voice is taken.
  int voice = it != voices_.end() ? it->second.index : mixer_.claim_voice();
  if (voice < 0) {
    say_once(&g_said_full,
             "more than " + std::to_string(Mixer::kVoices) + " sounds at once; the newest stay silent");
    return false;
  }
  std::uint32_t gen =
      mixer_.play(voice, clip.get(), heard_volume(source), source.pitch(), source.loop(), source.mute());
  voices_[&source] = {voice, gen};
  return true;
}

void AudioSystem::stop(const AudioSource& source) { forget(source); }

void AudioSystem::forget(const AudioSource& source) {
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  mixer_.release_voice(it->second.index);
  voices_.erase(it);
}

void AudioSystem::refresh_volumes() {
  // This reads through the stored pointers, which is why a source must call forget() before it is
  // destroyed.
  for (const auto& [source, voice] : voices_) mixer_.set_volume(voice.index, heard_volume(*source));
}

void AudioSystem::changed(const AudioSource& source) {
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  int v = it->second.index;
  // All four settings are sent, whichever one changed; the clip is not restarted.
  mixer_.set_volume(v, heard_volume(source));
  mixer_.set_pitch(v, source.pitch());
  mixer_.set_loop(v, source.loop());
  mixer_.set_mute(v, source.mute());
}

bool AudioSystem::is_playing(const AudioSource& source) const {
  auto it = voices_.find(&source);
  return it != voices_.end() && mixer_.playing(it->second.index, it->second.generation);
}

double AudioSystem::position(const AudioSource& source) const {
  auto it = voices_.find(&source);
  return it == voices_.end() ? 0.0 : mixer_.position(it->second.index);
}

}  // namespace engine

namespace audio {

void set_channel_volume(Channel channel, float volume) {
  // Kept even when no system is alive: later plays pick it up through heard_volume().
  engine::g_channel_volume[static_cast<int>(channel)] = std::clamp(volume, 0.0f, 1.0f);
  if (engine::AudioSystem* s = engine::AudioSystem::current()) s->refresh_volumes();
}

float channel_volume(Channel channel) { return engine::g_channel_volume[static_cast<int>(channel)]; }

}  // namespace audio
