#pragma once
// Worlds for the game's tests, on the real engine in headless mode.
//
//   GameWorld w;                      // physics (one 0.02 s step per frame), input,
//                                     // scene files from tests/game/fixtures, empty store
//   ASSERT_TRUE(w.load("Run"));       // the small run scene of the fixtures
//   w.click("/Canvas/StartUI/StartButton");
//   w.step(10);
//
// The run scene: Hard walls block every lane, Easy walls only the right lane,
// the end wall carries GameController, MapCreator and UIController.

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/assets_dir.h"
#include "game/level/map_creator.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "game/ui/ui_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/field_access.h"
#include "support/scene_world.h"

namespace game_test {

// Makes the fixtures folder the assets folder while it lives.
class FixtureAssets {
 public:
  FixtureAssets() : previous_(engine::assets_dir()) {
    engine::set_assets_dir(std::string(GR_SOURCE_DIR) + "/tests/game/fixtures");
  }
  ~FixtureAssets() { engine::set_assets_dir(previous_); }

 private:
  std::string previous_;
};

class GameWorld : public SceneWorld {
 public:
  explicit GameWorld(int screen_width = 540) : SceneWorld(screen_width, screen_width * 16 / 9) {}

  // The run scene's parts.
  GameObject& player() { return find("/Player"); }
  PlayerController& pc() { return get<PlayerController>("/Player"); }
  MapCreator& map() { return get<MapCreator>("/EndWall"); }
  GameController& finish() { return get<GameController>("/EndWall"); }
  Rigidbody& body() { return get<Rigidbody>("/Player"); }
  Vec3 player_pos() { return player().transform().position(); }
  Animator& animator(std::string_view character = "Grumlet Cyclopes") {
    return get<Animator>("/Player/" + std::string(character));
  }

  // One finger: begins at `from` and moves to each point in turn, a frame each;
  // ends when `lift` is set.
  void drag(Vec2 from, std::initializer_list<Vec2> to, bool lift = true) {
    input.inject_touch(TouchPhase::Began, from.x, from.y);
    step();
    for (Vec2 p : to) {
      input.inject_touch(TouchPhase::Moved, p.x, p.y);
      step();
    }
    if (lift) {
      Vec2 last = to.size() ? *(to.end() - 1) : from;
      input.inject_touch(TouchPhase::Ended, last.x, last.y);
      step();
    }
  }

 private:
  FixtureAssets assets_;
};

}  // namespace game_test
