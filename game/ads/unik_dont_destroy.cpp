/*
 * Counts the active carriers in the scene, then either removes its own object or keeps it across
 * loads.
 */
#include "game/ads/unik_dont_destroy.h"

#include "platform/scene.h"

void UnikDontDestroy::awake() {
  int count = 0;
  std::vector<GameObject*> roots = scene::root_objects();
  for (GameObject* root : roots) {
    // Every active object of the scene, in hierarchy order.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!o->active_in_hierarchy()) continue;
      count += int(o->get_components<UnikDontDestroy>().size());
      // Pushed last to first, so the stack hands the children back in order.
      for (int i = o->transform().child_count() - 1; i >= 0; --i)
        stack.push_back(&o->transform().child(i)->game_object());
    }
  }
  // An active carrier counts itself, so 1 means it is alone.
  if (count >= 2)
    scene::destroy(&game_object());
  else
    scene::dont_destroy_on_load(&game_object());
}
