#pragma once
// The run scene of the game's tests in Hard mode (a wall across every lane at
// z = 90, 180, ...), with what the pickups need of a scene: the magnet's big
// sphere kept on the character, its display and particles, the shield bubble,
// the character's trail and the super-boot pickup. Pickup templates are the
// fixtures' prefabs/pickups/*.json.
//
//   PickupWorld w;
//   w.place("prefabs/pickups/star.json", {-0.5f, 0.5f, 6});   // in the home lane
//   w.start_run();
//   w.run_until([&] { return GameController::StarCount == 1; });

#include <gtest/gtest.h>

#include <functional>

#include "game/pickups/collider_move.h"
#include "game/pickups/magnet.h"
#include "game/pickups/magnet_mover.h"
#include "game/pickups/shield.h"
#include "game/pickups/shield_mover.h"
#include "game/pickups/star_controller.h"
#include "game/pickups/super_boot.h"
#include "game/presentation/audio_manager.h"
#include "game/progression/score_controller.h"
#include "platform/render.h"
#include "support/game_world.h"

namespace pickups_test {

inline constexpr const char* kStar = "prefabs/pickups/star.json";
inline constexpr const char* kStarModel = "prefabs/pickups/star_model.json";  // spins its model child
inline constexpr const char* kMagnet = "prefabs/pickups/magnet.json";
inline constexpr const char* kShield = "prefabs/pickups/shield.json";

class PickupWorld : public game_test::GameWorld {
 public:
  static constexpr float kBigRadius = 5;
  // Trail colours of the three characters.
  inline static const Color kTrails[3] = {{0, 1, 0, 1}, {1, 0.3f, 0, 1}, {0.6f, 0, 1, 1}};

  PickupWorld() {
    PlayerController::Mode = true;
    if (!load("Run")) return;
    GameObject* p = &player();
    // Fields set before the creation hooks, as a scene file gives them.
    world().begin_batch();
    trail = add<TrailRenderer>(p);

    big = object("BigCollider");
    big->set_tag("BigCollider");
    auto* body = add<Rigidbody>(big);
    body->set_kinematic(true);
    body->set_use_gravity(false);
    sphere = add<SphereCollider>(big);
    sphere->set_trigger(true);
    sphere->set_radius(kBigRadius);
    sphere->set_enabled(false);  // a magnet pickup switches it on
    auto* follow = add<ColliderMove>(big);
    follow->player = p;
    follow->Collider = big;
    particles = add<ParticleSystem>(object("MagnetParticle (1)", {}, big));
    particles->looping = true;
    particles->rate = 30;

    GameObject* temp = object("TempMagnet");
    display = add<MeshRenderer>(temp);
    auto* carry = add<MagnetMover>(temp);
    carry->player = p;
    carry->magnet = temp;

    GameObject* shield_object = object("PlayerShield");
    bubble = add<MeshRenderer>(shield_object);
    bubble->set_visible(false);
    auto* hold = add<ShieldMover>(shield_object);
    hold->player = p;
    hold->shield = shield_object;

    GameObject* b = object("SuperBoot", {0, 0, -50});
    box(b, {1, 1, 1}, true);
    boot = add<SuperBoot>(b);
    boot->Player = p;
    boot->PC = &pc();
    boot->trailMaterials = {kTrails[0], kTrails[1], kTrails[2]};
    world().commit_batch();
    map().SuperBoot = boot;
    // The run scene's sources have no clips, and a source without one never plays.
    coin().set_clip({"sounds/coin.json"});
    pickup_sound().set_clip({"sounds/power_up.json"});
    step();  // start hooks: the level is built
  }

  GameObject* place(const char* prefab, Vec3 at) {
    return scene::instantiate(TemplateRef{prefab}, at, Quat::identity(), nullptr);
  }
  void start_run() {
    click("/Canvas/StartUI/StartButton");
    step();
  }
  // Steps until `done` holds, at most `frames` frames; false if it never did.
  bool run_until(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  float time() { return clock().time; }
  AudioSource& coin() { return *get<AudioManager>("/Sounds").sounds[4].source; }
  AudioSource& pickup_sound() { return get<AudioSource>("/_Scripts"); }

  TrailRenderer* trail = nullptr;
  GameObject* big = nullptr;
  SphereCollider* sphere = nullptr;
  ParticleSystem* particles = nullptr;
  MeshRenderer* display = nullptr;
  MeshRenderer* bubble = nullptr;
  SuperBoot* boot = nullptr;
};

}  // namespace pickups_test
