#include "game/ui/new_hazard_cards.h"

#include <cstring>
#include <string_view>

#include "game/level/wall.h"
#include "game/progression/game_controller.h"
#include "game/ui/ui_controller.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/settings.h"

namespace {
// The search below looks at every root object near the character each frame: a
// name test per component costs a fraction of a dynamic_cast that fails (Wall
// has no subclasses).
bool is_wall(const GameObject& o) {
  for (const auto& c : o.components()) {
    const char* type = c->type_name();
    if (type[0] == Wall::kTypeName[0] && std::strcmp(type, Wall::kTypeName) == 0) return true;
  }
  return false;
}
}  // namespace

void NewHazardCards::reflect(Reflector& r) {
  r.value("Kinds", Kinds);
  r.value("Card", Card);
  r.value("Player", Player);
  r.value("viewDistance", viewDistance);
}

const HazardKind* NewHazardCards::KindOf(const std::string& objectName) const {
  std::string_view name = objectName;
  if (const size_t clone = name.find("(Clone)"); clone != std::string_view::npos)
    name = name.substr(0, clone);
  if (name.starts_with("Easy")) name.remove_prefix(4);
  for (const HazardKind& k : Kinds)
    if (k.wall == name) return &k;
  return nullptr;
}

void NewHazardCards::update() {
  // Only while a run is on: not on the start, death or win screens.
  if (!Player || !Card || UIController::StartButtonActive || GameController::IsGameOver) return;
  const float z = Player->transform().position().z;
  const GameObject* nearest = nullptr;
  float nearest_z = z + viewDistance;
  for (GameObject* o : scene::root_objects()) {
    const float wz = o->transform().position().z;
    if (wz <= z || wz > nearest_z || !is_wall(*o)) continue;
    nearest = o;
    nearest_z = wz;
  }
  if (!nearest) return;
  const HazardKind* kind = KindOf(nearest->name());
  if (!kind || kind->key.empty() || settings::get_int(kind->key) == 1) return;
  settings::set_int(kind->key, 1);
  Card->set_text(kind->text);
  static const int kOpen = animator_param_id("Open");
  if (auto* anim = Card->game_object().get_component<Animator>()) anim->set_trigger(kOpen);
}
