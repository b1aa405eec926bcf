#pragma once
// Audio sources playing clips synthesised from our recipes in assets/sounds/
// (docs/sound-format.md). All calls are main-thread, in any frame phase.
//
// A source plays through the engine's audio system. Without a sound device (or
// in headless runs) the game is silent but sources keep their state: a
// non-looping clip stops playing once its length (divided by the pitch) has
// passed in game time.

#include "platform/component.h"

namespace audio {

// The two halves of the mix the player sets apart: the music and every effect.
enum class Channel { Effects, Music };

// Scales every source of `channel` (0..1, clamped); sources already playing
// follow at once. Both start at 1.
void set_channel_volume(Channel channel, float volume);
float channel_volume(Channel channel);

}  // namespace audio

class AudioSource : public Component {
  GR_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;
  // "clip", "volume", "pitch", "mute", "loop", "play_on_awake" and "playing"
  // (a file that sets "playing" true starts the source when it is enabled).
  void reflect(Reflector& r) override;
  // Plays when play_on_awake is set (at creation, and each time it is enabled again).
  void on_enable() override;
  // A source that is disabled or deactivated stops.
  void on_disable() override;

  const AudioClipRef& clip() const { return clip_; }
  void set_clip(AudioClipRef clip);         // stops a source that is playing another clip
  float volume() const { return volume_; }  // 0..1
  void set_volume(float v);
  float pitch() const { return pitch_; }  // playback rate (0..16): 2 plays an octave up, twice as fast
  void set_pitch(float p);
  bool loop() const { return loop_; }
  void set_loop(bool on);
  bool mute() const { return mute_; }  // a muted source keeps playing silently
  void set_mute(bool on);
  // Which of the player's volumes scales this source (not stored in scenes:
  // the object that plays the music says so). Effects by default.
  audio::Channel channel() const { return channel_; }
  void set_channel(audio::Channel channel);
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool on) { play_on_awake_ = on; }

  void play();  // from the start; restarts a source already playing
  void stop();
  bool is_playing() const;

 private:
  AudioClipRef clip_;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false, play_on_awake_ = false;
  audio::Channel channel_ = audio::Channel::Effects;
  bool playing_ = false;       // started and not stopped (the audio system knows whether it has ended)
  bool play_pending_ = false;  // a file asked for "playing": starts when enabled
};
