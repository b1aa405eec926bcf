#pragma once
// SceneWorld: a PhysicsTestWorld that plays scene files: input injection, a scene
// loader (added at the first load, so that systems a fixture adds first run ahead
// of it) and look-ups of the loaded scene's objects by name or path.
//
//   SceneWorld w(540, 960);
//   ASSERT_TRUE(w.load("Game"));              // a refusal fails the test
//   w.click("/Canvas/StartUI/StartButton");   // the button's on_click, at once
//   auto& pc = w.get<PlayerController>("/Player");
//
//   w.restart();                              // back to a new world's start, templates kept
//   ASSERT_TRUE(w.reload());                  // "Game" again, its file parsed once for all reloads
//
// ContentWorld (the shipped assets) and GameWorld (the fixtures) build on it.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"
#include "engine/assets/scene_doc.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log_buffer.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/input/input_system.h"
#include "engine/services/settings_store.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/physics_test_world.h"

class SceneWorld : public PhysicsTestWorld {
 public:
  SceneWorld(int screen_width, int screen_height) : input(add_system<engine::InputSystem>()) {
    engine::current_settings().clear();
    input.set_screen_size(screen_width, screen_height);
  }

  engine::InputSystem& input;

  // Loads a scene now (between frames); a refusal fails the test.
  bool load(std::string_view name) {
    if (!loader_) loader_ = &add_system<engine::SceneLoader>(world());
    last_name_ = name;
    last_scene_.reset();
    auto status = loader_->load_now(name);
    if (!status) ADD_FAILURE() << status.error().text();
    return status.ok();
  }
  // The loader of load(), and with it the templates it serves (after a load).
  engine::SceneLoader& loader() { return *loader_; }
  // The scene of the last load() again, its file read and parsed once (on the
  // first reload) for all the reloads that follow.
  bool reload() {
    if (!loader_) {
      ADD_FAILURE() << "reload before any load";
      return false;
    }
    if (!last_scene_) {
      const std::string file = engine::scene_file(last_name_);
      auto json = engine::read_json_file(file);
      if (!json) {
        ADD_FAILURE() << json.error().text();
        return false;
      }
      auto doc = std::make_shared<const engine::FileDoc>(engine::FileDoc{file, std::move(json.value())});
      auto scene =
          engine::parse_scene(doc, engine::scene_name(last_name_), loader_->templates().doc_context());
      if (!scene) {
        ADD_FAILURE() << scene.error().text();
        return false;
      }
      last_scene_ = std::make_unique<engine::SceneDesc>(std::move(scene.value()));
    }
    auto status = loader_->load_now(*last_scene_);
    if (!status) ADD_FAILURE() << status.error().text();
    return status.ok();
  }

  // Active or not; a missing object or component throws, naming it.
  GameObject& find(std::string_view path) {
    GameObject* o = scene::find_including_inactive(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class T>
  T& get(std::string_view path) {
    T* c = find(path).get_component<T>();
    if (!c) throw std::runtime_error("no " + std::string(T::kTypeName) + " on " + std::string(path));
    return *c;
  }
  void click(std::string_view path) { get<Button>(path).click(); }
  bool shown(std::string_view path) { return find(path).active_in_hierarchy(); }
  const std::string& text(std::string_view path) { return get<Text>(path).text(); }

  // Back to what a new world of this fixture starts from, but with the templates
  // the loader has built kept (play reads templates, never changes them): a search
  // that plays hundreds of short runs then builds its templates once, not once a
  // run, and with reload() parses its scene file once. Every object goes, kept-alive ones too, and is
  // reclaimed; no finger stays down; the clock starts again at zero (so physics steps fall on the same frames
  // as in a new world); statics, the random source, the log and the store are as
  // a new world finds them. Between frames only.
  void restart() {
    for (GameObject* root : world().roots()) scene::destroy(root);
    input.cancel_all();
    step();  // reclaims the objects; the cancelled finger shows to nobody
    step();  // and is gone
    if (!world().roots().empty()) ADD_FAILURE() << "restart: objects outlived it";
    world().clock() = engine::Clock{};
    engine::types().reset_statics();
    engine::seed_random(kSeed);
    engine::clear_log();
    engine::current_settings().clear();
  }

 private:
  engine::SceneLoader* loader_ = nullptr;
  std::string last_name_;
  std::unique_ptr<engine::SceneDesc> last_scene_;
};
