#pragma once
// How engine subsystems (physics, animation, audio, rendering, settings, input)
// plug into the frame loop. The World calls every registered system at its phase,
// in registration order. Systems are owned by whoever created them (the app or a
// test fixture) and must outlive their registration.

namespace engine {

class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;

  // Phase 1: before anything else in the frame (input, window events, events
  // handed over from other threads).
  virtual void begin_frame(World& world) { (void)world; }
  // Phase 4, once per physics step, after every fixed_update hook: push moved
  // transforms, step the simulation by `dt` seconds, write back bodies, deliver
  // contact hooks.
  virtual void physics_step(World& world, float dt) {
    (void)world;
    (void)dt;
  }
  // Phase 7, after late_update hooks and before destroyed objects are reclaimed.
  virtual void late_frame(World& world) { (void)world; }
  // Phase 7, last: after reclaiming (settings flush).
  virtual void end_frame(World& world) { (void)world; }
  // Phase 8: draw / mix. Not called by headless runs' renderer-less worlds.
  virtual void render(World& world) { (void)world; }
  // Before the current scene's objects are destroyed by a scene change, and
  // after the new scene has been created.
  virtual void scene_unloading(World& world) { (void)world; }
  virtual void scene_loaded(World& world) { (void)world; }
};

}  // namespace engine
