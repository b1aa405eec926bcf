#include "game/presentation/theme_controller.h"

#include "platform/audio.h"
#include "platform/scene.h"

bool ThemeController::Control = true;
bool ThemeController::ThemeFlag = true;

void ThemeController::reflect(Reflector& r) { r.method("ThemeSoundOC", &ThemeController::ThemeSoundOC); }

void ThemeController::awake() {
  if (auto* music = get_component<AudioSource>()) music->set_channel(audio::Channel::Music);
}

void ThemeController::ThemeSoundOC() {
  const bool mute = Control && ThemeFlag;
  if (auto* music = get_component<AudioSource>()) music->set_mute(mute);
  // Searched at each press, inactive objects included, so a source that is
  // switched on later does not come back unmuted. A missing object is skipped.
  for (const char* name : {"_Scripts", "Astroid", "WinCollect"}) {
    GameObject* o = scene::find_including_inactive(name);
    if (!o) continue;
    if (auto* src = o->get_component<AudioSource>()) src->set_mute(mute);
  }
  Control = !Control;
  ThemeFlag = !ThemeFlag;
}
