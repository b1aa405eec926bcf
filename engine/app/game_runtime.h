#pragma once
// Everything a run of the game owns, declared so that it is torn down in a safe
// order: the world (and with it every object and component) goes first, then the
// systems its components talk to, then the renderer, and the platform's window
// and event pump last.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/options.h"
#include "engine/app/run_control.h"

namespace engine {

class World;
class WindowedPlatform;
class Renderer;
class InputSystem;
class UiInput;
class PhysicsSystem;
class AudioSystem;
class SettingsFlush;
class SettingsStore;
class SceneLoader;
class AdNetwork;
class AdSystem;
class SessionRecorder;

struct GameRuntime {
  GameRuntime();
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  // Windowed runs only.
  std::unique_ptr<WindowedPlatform> platform;  // the window, the event pump
  std::unique_ptr<Renderer> renderer;

  std::unique_ptr<InputSystem> input;
  std::unique_ptr<UiInput> ui;
  std::unique_ptr<PhysicsSystem> physics;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<SettingsFlush> flush;
  std::unique_ptr<SceneLoader> loader;
  std::unique_ptr<AdNetwork> ad_network;  // outlives the components subscribed to it
  std::unique_ptr<AdSystem> ads;
  std::unique_ptr<SessionRecorder> recorder;  // what the session was, as a play script
  // Starts the recording once the commands before the script's first wait have
  // run (open_first_scene calls it, before the first scene loads).
  std::function<void()> begin_recording;
  // The scene a play script's `scene` opens, over --scene ("" for none).
  std::string first_scene;
  std::unique_ptr<World> world;  // last: destroyed first
};

// One frame of `real_dt` real seconds (before the cap and the time scale),
// told to the session's recording first. Every loop runs its frames so.
void run_frame(GameRuntime& rt, float real_dt);

// Runs the play script's commands before its first wait, then loads the first
// scene (--scene, or the loading scene). kExitOk, or kExitFailure after
// reporting on stderr.
int open_first_scene(GameRuntime& rt, const Options& options, RunControl& control);

// Windowed runs (engine/app/windowed_loop.cpp, over the platform's
// WindowedPlatform): makes the window, renderer, event pump and sound device, joins
// them to the world, opens the first scene and runs frames paced to the target
// frame rate until the run ends or the window is closed. Writes --screenshot.
// `clock` gives the real time in seconds (a steady clock; tests give their own).
int run_windowed(GameRuntime& rt, const Options& options, RunControl& control,
                 const std::function<double()>& clock);

}  // namespace engine
