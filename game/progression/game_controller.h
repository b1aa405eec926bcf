#pragma once
// The finish line: on the end-wall object, next to the level generator
// (MapCreator) and a box trigger. Owns the shared progress state and loads the
// level counters when the game scene is created.
//
// Scene-set: Player (the character), FinishEffect (a template with a particle
// effect), WinUI, GameUI, optionally NextLevelTime (seconds). The scene needs an
// object named "WinCollect" with an AudioSource (the finish sound) and the box
// trigger on this object. The end-wall object must come before the character in
// the scene: creation hooks run in scene order, and the character computes its
// level speed at creation from the counters loaded here.

#include "platform/audio.h"
#include "platform/component.h"

class GameController : public Component {
  GR_COMPONENT(GameController)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;
  void on_trigger_enter(const Contact& other) override;

  // Process-wide progress (main thread only).
  static int StarCount;           // stars of the current life
  static bool IsGameOver;         // from a deadly contact to the respawn or continue
  static int GlobalCurLevel;      // Hard mode's level, loaded from "CurrentLevel"
  static int GlobalCurLevelEasy;  // Easy mode's level, loaded from "CurrentLevelEasy"

  ObjectRef Player;
  TemplateRef FinishEffect;
  ObjectRef WinUI;
  ObjectRef GameUI;
  float NextLevelTime = 5;  // seconds from the finish to the next level

  // While the win screen is up: the game seconds until the next level is built
  // and the seconds the wait started from (the win screen's time bar); 0 otherwise.
  float NextLevelLeft() const;
  float NextLevelWait() const { return _win ? _nextLevelWait : 0; }

 private:
  void Finish();
  void StoreReachedLevel();
  void Explode();
  void CancelInvokeWin();
  void NextLevel();
  void SetEffects(bool play);
  void StopOnTheFloor();

  // How far before the floor's end a finished character comes to rest.
  static constexpr float StopMargin = 2;

  ObjectRef _fireLight, _fireLight2;  // the finish effects, made at the first finish
  ComponentRef<AudioSource> _audioSource;
  ObjectRef _playerTransform;  // the character, whose rotation the win turns
  bool _win = false;
  float _nextLevelAt = 0, _nextLevelWait = 0;  // game time of the pending advance, and its delay
};
