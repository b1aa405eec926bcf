#pragma once
// The registry of named sound effects ("Jump", "Swipe", "Impact", "Win", "Coin").
//
// Scene-set: `sounds`, one entry per effect (name, clip, volume, pitch, mute,
// loop). At creation every entry gets its own AudioSource on this object, owned
// by the object and living as long as it does. Callers test the sound switch
// (ThemeController::Control and ThemeFlag) themselves before SoundPlay: the
// registry's own sources are never muted by the switch.

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

// One named effect. `source` is made by the registry, never set in the scene.
struct Sounds {
  std::string name;  // compared exactly, case-sensitive
  AudioClipRef clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate
  bool mute = false;
  bool loop = false;
  ComponentRef<AudioSource> source;

  void reflect(Reflector& r) {
    r.value("name", name);
    r.value("clip", clip);
    r.value("volume", volume);
    r.value("pitch", pitch);
    r.value("mute", mute);
    r.value("loop", loop);
    r.value("source", source);
  }
};

class AudioManager : public Component {
  GR_COMPONENT(AudioManager)
 public:
  void reflect(Reflector& r) override;
  void awake() override;

  // Plays the first entry named `name` from its start (restarting it if it is
  // playing). An unknown name plays nothing. Any frame phase.
  void SoundPlay(std::string_view name);

  std::vector<Sounds> sounds;
};
