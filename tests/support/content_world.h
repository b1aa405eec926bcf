#pragma once
// The shipped Game scene on the real engine, headless, for tests of the game's
// content: frames of 1/60 s with physics steps of 0.02 s as in the game, a
// 540 x 960 screen, an empty settings store and the assets folder of the build.
//
//   ContentWorld w;
//   w.store("CurrentLevel", 12);          // before load: the level counters are read at creation
//   PlayerController::Mode = true;        // Hard (statics are reset by the fixture)
//   ASSERT_TRUE(w.load());
//   w.step();                             // start hooks: the level is built
//   w.click("/Canvas/StartUI/StartButton");
//   w.swipe(Swipe::Up);                   // one finger, three frames
//   w.restart();                          // a new world's start again, templates kept

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/map_creator.h"
#include "game/level/wall.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "support/field_access.h"
#include "support/scene_world.h"

namespace content_test {

enum class Swipe { Left, Right, Up, Down };

class ContentWorld : public SceneWorld {
 public:
  static constexpr int kWidth = 540, kHeight = 960;

  ContentWorld() : SceneWorld(kWidth, kHeight) {
    set_frame_dt(1.0f / 60.0f);
    finish_tutorial();
  }

  void store(const char* key, int value) { settings::set_int(key, value); }

  // Loads the Game scene now (between frames); a refusal fails the test.
  bool load(std::string_view name = "Game") { return SceneWorld::load(name); }

  // SceneWorld::restart, then this fixture's store again; no swipe under way.
  void restart() {
    SceneWorld::restart();
    finish_tutorial();
    phase_ = -1;
  }

  // Takes the built level off the floor: walls, stars and power-ups destroyed,
  // the super boot parked behind the start. The floor and the end wall stay.
  void clear_level() {
    for (GameObject* o : scene::root_objects()) {
      const std::string& n = o->name();
      if (o->get_component<Wall>() || n == "StarsParent" || n == "PowerUpsParent") scene::destroy(o);
    }
    if (GameObject* boot = scene::find("SuperBoot")) boot->transform().set_position({0, 0, -50});
  }

  GameObject& player() { return find("/Player"); }
  PlayerController& pc() { return get<PlayerController>("/Player"); }
  MapCreator& map() { return get<MapCreator>("/EndWall"); }
  Vec3 player_pos() { return player().transform().position(); }

  // The three frames of a one-finger swipe from the screen's centre, far past
  // both thresholds.
  void swipe(Swipe s) {
    begin_swipe(s);
    while (swiping()) swipe_frame();
  }
  // The same, a frame at a time, so a caller can act between frames:
  // begin_swipe, then swipe_frame() until swiping() is false.
  void begin_swipe(Swipe s) {
    pending_ = s;
    phase_ = 0;
  }
  bool swiping() const { return phase_ >= 0; }
  void swipe_frame() {
    const float cx = kWidth / 2.0f, cy = kHeight / 2.0f, far = 150;
    Vec2 to{cx, cy};
    if (pending_ == Swipe::Left) to.x -= far;
    if (pending_ == Swipe::Right) to.x += far;
    if (pending_ == Swipe::Up) to.y += far;
    if (pending_ == Swipe::Down) to.y -= far;
    if (phase_ == 0) input.inject_touch(TouchPhase::Began, cx, cy);
    if (phase_ == 1) input.inject_touch(TouchPhase::Moved, to.x, to.y);
    if (phase_ == 2) input.inject_touch(TouchPhase::Ended, to.x, to.y);
    step();
    phase_ = phase_ == 2 ? -1 : phase_ + 1;
  }

 private:
  // A player who has finished the tutorial, so the first level is drawn as
  // usual and nothing stops the run; the tutorial's tests clear it.
  static void finish_tutorial() { settings::set_int("currentlevel", 1); }

  Swipe pending_ = Swipe::Up;
  int phase_ = -1;
};

// A wall template of the Game scene's lists, and its mode.
struct WallTemplateCase {
  std::string path;
  bool hard;
};

inline void PrintTo(const WallTemplateCase& c, std::ostream* os) { *os << c.path; }

// Every wall template of both modes, Hard first, from one load of the scene.
inline std::vector<WallTemplateCase> wall_template_cases() {
  std::vector<WallTemplateCase> out;
  ContentWorld keep_alive;
  if (!keep_alive.load()) return out;
  for (bool hard : {true, false})
    for (const TemplateRef& t : hard ? keep_alive.map().walls : keep_alive.map().walls3)
      out.push_back({t.path, hard});
  return out;
}

}  // namespace content_test
