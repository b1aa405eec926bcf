#pragma once
// The screen flow: start screen, in-game HUD and pause screen; holds the
// character until a run starts, pauses and resumes, answers the back key, and
// refreshes the HUD and menu read-outs every frame.
//
// Scene-set: StartUI, GameUI, PauseUI, Player (the character), SliderHandle,
// RateBox, the texts HighScore, HighScoreGold, StoreGoldText, LevelHolder,
// ModeText, the buttons StartButton, SoundC (shown while sound is off), SoundO
// (shown while on), GamePauseButton, PauseResumeButton, distanceSlider, the
// pictures CyclopesSprite, FierySprite, ConoSprite and characterTexts (four
// objects: bought / not-bought texts of Fiery, then of Cono). The distance
// slider reads as progress when this object stands at the level's end (on the
// end wall). Buttons: the start button calls StartButtonOnClick, the HUD's
// pause button OnClickPauseButton, the resume button OnClickResumeButton.

#include <vector>

#include "game/player/player_controller.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/ui.h"

class UIController : public Component {
  GR_COMPONENT(UIController)
 public:
  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;

  // Starts (or restarts) a run: the character's component enabled, its body
  // dynamic, the HUD shown, the run's gold reset. The start screen goes in the
  // next frame.
  void StartButtonOnClick();
  // Time scale 0 and the character's component disabled; the pause screen shown.
  void OnClickPauseButton();
  // The reverse of OnClickPauseButton.
  void OnClickResumeButton();
  // The free-gold button (ui_free_gold.cpp): the next rewarded video's payout
  // grants the free gold. An advert button on it shows the video.
  void OnClickFreeGoldButton();

  // The rate prompt (RateBox, opened and closed by the triggers "Open" and
  // "Close" of its Animator). ShowRateBox shows it when the stored "Rate" is 1
  // and playCounter is a multiple of 4, and sets playCounter back to 1; it is
  // bound in the scene to the start screen coming back. ClickRateNow opens the
  // store page (market://details?id= and the package id) and closes the prompt;
  // ClickLater closes it; ClickNoThanks stores "Rate" = 0 (until the next
  // program start) and closes it. The prompt is hidden by its animation only.
  void ShowRateBox();
  void ClickRateNow();
  void ClickLater();
  void ClickNoThanks();

  // Requests from other screens, polled each frame (main thread only).
  static bool PauseRespawnControl;  // start running again from where the character stands
  static bool PauseHomeControl;     // back to the start screen
  static bool StartButtonActive;    // the start screen should be visible
  static int playCounter;           // run starts (the rate prompt reads it)

  ObjectRef StartUI, GameUI, PauseUI, Player, SliderHandle, RateBox;
  ComponentRef<Text> HighScore, HighScoreGold, StoreGoldText, LevelHolder, ModeText;
  ComponentRef<Button> StartButton, SoundC, SoundO, GamePauseButton, PauseResumeButton;
  ComponentRef<Slider> distanceSlider;
  SpriteRef CyclopesSprite, FierySprite, ConoSprite;
  std::vector<ObjectRef> characterTexts;

 private:
  // The frame's refreshes, in the order update() runs them.
  void RefreshProgress();          // the level slider and number
  void FollowStartButtonActive();  // the start screen, one frame late
  void RefreshTotalsAndSound();    // stored score and gold, the sound buttons
  void TakeScreenHandOffs();       // PauseRespawnControl, PauseHomeControl
  void RefreshCharacterImages();   // the chosen character's icon, bought badges
  void HandleBackKeyAndFocus();    // pause on focus loss, back key
  ComponentRef<PlayerController> _playerController;
  ComponentRef<Rigidbody> _rigidbody;
  ObjectRef _transform;  // the character, whose position the slider reads
  ComponentRef<Image> _image;
  ComponentRef<Animator> _rateBoxAnim;
};
