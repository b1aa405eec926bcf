/*
 * Names what killed the player by climbing from an object towards the scene root.
 */
#include "game/hazards/death_cause.h"

#include "platform/scene.h"

std::string DeathCause::LastCaption;

void DeathCause::reflect(Reflector& r) { r.value("caption", caption); }

std::string DeathCause::caption_of(const GameObject* o) {
  // A null object skips the loop; the nearest component ends it, even with an empty caption.
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (const auto* cause = t->game_object().get_component<DeathCause>()) return cause->caption;
  return "";
}
