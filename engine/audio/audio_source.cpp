// The AudioSource component: its settings live here, its sound in the audio
// system's mixer.

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "platform/audio.h"

using engine::AudioSystem;

AudioSource::~AudioSource() {
  // The system's voice map is keyed by this object's address, so the entry has to go before the
  // memory does.
  if (AudioSystem* s = AudioSystem::current()) s->forget(*this);
}

void AudioSource::reflect(Reflector& r) {
  // The old settings are kept because the reflector may overwrite the members; comparing
  // afterwards shows what a running voice must be told.
  AudioClipRef clip = clip_;
  float volume = volume_, pitch = pitch_;
  bool mute = mute_, loop = loop_;
  r.value("clip", clip_);
  r.value("volume", volume_);
  r.value("pitch", pitch_);
  r.value("mute", mute_);
  r.value("loop", loop_);
  r.value("play_on_awake", play_on_awake_);
  bool playing = is_playing();
  r.value("playing", playing);
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  pitch_ = std::clamp(pitch_, 0.0f, 16.0f);
  // Only a source that has been started has a voice to update; objects being
  // read from a file (possibly off the main thread) never reach the audio system.
  if (playing_) {
    // changed() doesn't hand over a clip, so a new one ends the sound instead.
    if (!(clip == clip_)) {
      stop();
    } else if (volume != volume_ || pitch != pitch_ || mute != mute_ || loop != loop_) {
      if (AudioSystem* s = AudioSystem::current()) s->changed(*this);
    }
  }
  // playing_ stays set after a sound has run out, so writing true then restarts it at once. With
  // playing_ clear the wish is only noted, and on_enable() carries it out.
  if (playing != is_playing()) {
    if (!playing)
      stop();
    else if (playing_)
      play();
    else
      play_pending_ = true;
  }
}

void AudioSource::on_enable() {
  if (play_on_awake_ || play_pending_) {
    play_pending_ = false;
    play();
  }
}

void AudioSource::on_disable() { stop(); }

// A different clip ends the current sound and isn't started; setting the same clip leaves the
// sound running.
void AudioSource::set_clip(AudioClipRef clip) {
  if (clip == clip_) return;
  stop();
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (AudioSystem* s = AudioSystem::current(); s && playing_) s->changed(*this);
}

void AudioSource::set_channel(audio::Channel channel) {
  channel_ = channel;
  if (AudioSystem* s = AudioSystem::current(); s && playing_) s->changed(*this);
}

void AudioSource::set_pitch(float p) {
  pitch_ = std::clamp(p, 0.0f, 16.0f);
  if (AudioSystem* s = AudioSystem::current(); s && playing_) s->changed(*this);
}

void AudioSource::set_loop(bool on) {
  loop_ = on;
  if (AudioSystem* s = AudioSystem::current(); s && playing_) s->changed(*this);
}

void AudioSource::set_mute(bool on) {
  mute_ = on;
  if (AudioSystem* s = AudioSystem::current(); s && playing_) s->changed(*this);
}

// Without a system nothing measures time, so a source with a clip path counts as playing until
// stop().
void AudioSource::play() {
  play_pending_ = false;
  if (AudioSystem* s = AudioSystem::current())
    playing_ = s->play(*this);
  else
    playing_ = !clip_.path.empty();  // no audio system at all: state only
}

void AudioSource::stop() {
  // Cleared before the early return, so that stop() also cancels a start still waiting for
  // on_enable().
  play_pending_ = false;
  if (!playing_) return;
  playing_ = false;
  if (AudioSystem* s = AudioSystem::current()) s->stop(*this);
}

bool AudioSource::is_playing() const {
  if (!playing_) return false;
  AudioSystem* s = AudioSystem::current();
  // playing_ alone can't tell that a clip has ended; the system's answer decides.
  return !s || s->is_playing(*this);
}
