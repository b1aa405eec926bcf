#include "game/pickups/pickup_sound.h"

#include "platform/scene.h"

ComponentRef<AudioSource> find_pickup_sound() {
  GameObject* o = scene::find_including_inactive("_Scripts");
  return o ? o->get_component<AudioSource>() : nullptr;
}

void play_pickup_sound(const ComponentRef<AudioSource>& source, const AudioClipRef& clip) {
  if (!source) return;
  // set_clip keeps the mute flag, so the sound switch still silences it.
  if (!clip.path.empty() && !(source->clip() == clip)) source->set_clip(clip);
  source->play();
}
