#pragma once
// Plugs the settings store into the frame loop: at the end of every frame
// (phase 7, last) what the frame changed is handed to the store's writer.

#include "engine/core/world_system.h"
#include "engine/services/settings_store.h"

namespace engine {

class SettingsFlush : public WorldSystem {
 public:
  // `store` must outlive this system's registration.
  explicit SettingsFlush(SettingsStore& store) : store_(store) {}
  void end_frame(World& world) override {
    (void)world;
    store_.end_frame();
  }

 private:
  SettingsStore& store_;
};

}  // namespace engine
