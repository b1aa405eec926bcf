#pragma once
// Audio sources playing clips synthesised from our recipes in assets/sounds/.

#include "platform/component.h"

class AudioSource : public Component {
  GR_COMPONENT(AudioSource)
 public:
  ~AudioSource() override;
  void reflect(Reflector& r) override;
  void start() override;
  void on_disable() override;

  const AudioClipRef& clip() const { return clip_; }
  void set_clip(AudioClipRef clip);
  float volume() const { return volume_; }  // 0..1
  void set_volume(float v);
  float pitch() const { return pitch_; }    // playback rate: 2 plays an octave up, twice as fast
  void set_pitch(float p);
  bool loop() const { return loop_; }
  void set_loop(bool on);
  bool mute() const { return mute_; }       // a muted source keeps playing silently
  void set_mute(bool on);
  bool play_on_awake() const { return play_on_awake_; }

  void play();  // from the start; restarts a source already playing
  void stop();
  bool is_playing() const;

  void* backend = nullptr;  // the mixer's own data

 private:
  AudioClipRef clip_;
  float volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false, play_on_awake_ = false;
  bool playing_ = false;
  double started_at_ = 0;
};
