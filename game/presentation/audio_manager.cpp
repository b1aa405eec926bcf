#include "game/presentation/audio_manager.h"

#include "platform/scene.h"

void AudioManager::reflect(Reflector& r) { r.value("sounds", sounds); }

void AudioManager::awake() {
  for (Sounds& s : sounds) {
    AudioSource* src = game_object().add_component<AudioSource>();
    src->set_clip(s.clip);
    src->set_volume(s.volume);
    src->set_pitch(s.pitch);
    src->set_loop(s.loop);
    src->set_mute(s.mute);
    s.source = src;
  }
}

void AudioManager::SoundPlay(std::string_view name) {
  for (Sounds& s : sounds) {
    if (s.name != name) continue;
    // Only the first entry of a name counts, even when its source is gone.
    if (s.source) s.source->play();
    return;
  }
}
