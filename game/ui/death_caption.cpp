/*
 * Keeps the Text's own words at waking, before late_update can overwrite them, then each frame
 * shows the last hazard's caption or, when that is empty, those words.
 */
#include "game/ui/death_caption.h"

#include "game/hazards/death_cause.h"
#include "platform/scene.h"
#include "platform/ui.h"

void DeathCaption::reflect(Reflector& r) { (void)r; }

void DeathCaption::awake() {
  if (const Text* t = get_component<Text>()) _wallText = t->text();
}

void DeathCaption::late_update() {
  Text* t = get_component<Text>();
  if (!t) return;
  const std::string& line = DeathCause::LastCaption.empty() ? _wallText : DeathCause::LastCaption;
  if (t->text() != line) t->set_text(line);
}
