#pragma once
// The loading screen: loads the game scene "Game" in the background and cycles
// "LOADING." / "LOADING.." / "LOADING..." twice a second meanwhile. The game
// scene is held back until five seconds of frame time have passed since the
// load began, or let through at once while the device is offline; it then
// replaces the loading screen (and this component) at the end of the first
// frame in which its load is complete.
//
// Scene-set: loadingText (the cycling text); optionally progressBar, a slider
// that shows how far the whole wait has got: the load and the hold, whichever
// is further behind (full only once the game scene can be shown).
//
// Both routines start at this component's start and are stepped on the main
// thread in the routine phase of each frame; the load's file work runs on the
// engine's worker thread and is only polled here.

#include <memory>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene_loading.h"
#include "platform/ui.h"

class LevelLoader : public Component {
  GR_COMPONENT(LevelLoader)
 public:
  // Seconds the game scene is held back while the device is online.
  static constexpr float HoldSeconds = 5;
  // Seconds each of the three texts shows.
  static constexpr float TextSeconds = 0.5f;

  void reflect(Reflector& r) override;
  void start() override;

  ComponentRef<Text> loadingText;
  ComponentRef<Slider> progressBar;

  // The background load, from the first step of LoadAsynchronously on; empty
  // before. Shared, so a caller may watch it past the loading screen's end.
  const std::shared_ptr<AsyncSceneLoad>& operation() const { return _operation; }

 private:
  // One step per frame: starts the load held back, then lets it through once
  // offline or after HoldSeconds; ends when the load is done.
  Routine LoadAsynchronously();
  // Endless: the three texts, TextSeconds each.
  Routine LoadingTextChanger();
  void ShowProgress();

  float _time = 0;  // seconds of frame time since the load began
  std::shared_ptr<AsyncSceneLoad> _operation;
};
