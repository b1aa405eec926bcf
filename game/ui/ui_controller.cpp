/*
 * Once a frame this polls shared static flags, stored settings and input, and turns them into
 * visible screens and texts. Button handlers switch most screens at once, but the start screen is
 * hidden through StartButtonActive, which the next update follows. Other screens ask for a restart
 * or a return home by setting a static flag that update acts on and clears. The component
 * references that start and the handlers use are resolved in awake, and an unset one is skipped.
 */
#include "game/ui/ui_controller.h"

#include <string>

#include "game/player/player_controller.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/score_controller.h"
#include "platform/build_settings.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/url.h"

bool UIController::PauseRespawnControl = false;
bool UIController::PauseHomeControl = false;
bool UIController::StartButtonActive = true;
int UIController::playCounter = 1;

namespace {

void show(const ObjectRef& o, bool on) {
  if (o) o->set_active(on);
}
template <class T>
void show(const ComponentRef<T>& c, bool on) {
  if (c) c->game_object().set_active(on);
}
void set_text(const ComponentRef<Text>& t, std::string s) {
  if (t) t->set_text(std::move(s));
}
// An unset button counts as not showing, so the back key and focus checks then do nothing for it.
bool is_active(const ComponentRef<Button>& b) { return b && b->is_active(); }

// Resolved once for the whole program; the id is a hash of the name, so it fits whichever
// controller the Animator loads.
const int kOpen = animator_param_id("Open");
const int kClose = animator_param_id("Close");

}  // namespace

// These strings are the keys that scene data and button bindings use, so renaming one here breaks
// scenes that still hold the old name.
void UIController::reflect(Reflector& r) {
  r.value("StartUI", StartUI);
  r.value("GameUI", GameUI);
  r.value("PauseUI", PauseUI);
  r.value("Player", Player);
  r.value("SliderHandle", SliderHandle);
  r.value("RateBox", RateBox);
  r.value("HighScore", HighScore);
  r.value("HighScoreGold", HighScoreGold);
  r.value("StoreGoldText", StoreGoldText);
  r.value("LevelHolder", LevelHolder);
  r.value("ModeText", ModeText);
  r.value("StartButton", StartButton);
  r.value("SoundC", SoundC);
  r.value("SoundO", SoundO);
  r.value("GamePauseButton", GamePauseButton);
  r.value("PauseResumeButton", PauseResumeButton);
  r.value("distanceSlider", distanceSlider);
  r.value("CyclopesSprite", CyclopesSprite);
  r.value("FierySprite", FierySprite);
  r.value("ConoSprite", ConoSprite);
  r.value("characterTexts", characterTexts);
  r.value("_playerController", _playerController);
  r.value("_rigidbody", _rigidbody);
  r.value("_transform", _transform);
  r.value("_image", _image);
  r.value("_rateBoxAnim", _rateBoxAnim);
  r.method("StartButtonOnClick", &UIController::StartButtonOnClick);
  r.method("OnClickPauseButton", &UIController::OnClickPauseButton);
  r.method("OnClickResumeButton", &UIController::OnClickResumeButton);
  r.method("ShowRateBox", &UIController::ShowRateBox);
  r.method("ClickRateNow", &UIController::ClickRateNow);
  r.method("ClickLater", &UIController::ClickLater);
  r.method("ClickNoThanks", &UIController::ClickNoThanks);
  r.method("OnClickFreeGoldButton", &UIController::OnClickFreeGoldButton);
}

void UIController::awake() {
  // Undoes an earlier ClickNoThanks each time this component is created.
  settings::set_int("Rate", 1);
  if (RateBox) _rateBoxAnim = RateBox->get_component<Animator>();
  if (Player) {
    _transform = Player;
    _rigidbody = Player->get_component<Rigidbody>();
    _playerController = Player->get_component<PlayerController>();
  }
  if (SliderHandle) _image = SliderHandle->get_component<Image>();
}

void UIController::start() {
  // Runs after every awake of a loaded scene, so the reference is already resolved;
  // StartButtonOnClick enables the character again.
  if (_playerController) _playerController->set_enabled(false);
}

void UIController::update() {
  RefreshProgress();
  FollowStartButtonActive();
  RefreshTotalsAndSound();
  TakeScreenHandOffs();
  RefreshCharacterImages();
  HandleBackKeyAndFocus();
  set_text(ModeText, PlayerController::Mode ? "Hard" : "Easy");
}

void UIController::RefreshProgress() {
  const int level =
      PlayerController::Mode ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy;
  // Progress along the level: the slider's maximum is the level length.
  if (distanceSlider && _transform) {
    // With a maximum of 100, this object at z 100 and the character at z 30, the gap is 70 and the
    // slider reads 30.
    const float gap = transform().position().z - _transform->transform().position().z;
    distanceSlider->set_value(distanceSlider->max_value - gap);
  }
  set_text(LevelHolder, std::to_string(level));
}

void UIController::FollowStartButtonActive() {
  // Compares the wanted state with the actual one, so StartUI is switched only when they differ.
  const bool startShown = is_active(StartButton);
  if (StartButtonActive && !startShown)
    show(StartUI, true);
  else if (!StartButtonActive && startShown)
    show(StartUI, false);
}

void UIController::RefreshTotalsAndSound() {
  const std::string gold = std::to_string(settings::get_int("HighGoldScore"));
  set_text(StoreGoldText, gold);
  set_text(HighScore, std::to_string(settings::get_int("HighScore")));
  set_text(HighScoreGold, gold);
  show(SoundC, !ThemeController::ThemeFlag);
  show(SoundO, ThemeController::ThemeFlag);
}

void UIController::TakeScreenHandOffs() {
  // The old screens are hidden before StartButtonOnClick, which shows GameUI again; the other
  // order would leave the run without its HUD. Clearing the flag makes each request act once.
  if (PauseRespawnControl) {
    show(GameUI, false);
    show(PauseUI, false);
    StartButtonOnClick();
    PauseRespawnControl = false;
  }
  if (PauseHomeControl) {
    show(GameUI, false);
    show(PauseUI, false);
    // StartButtonActive should be true as well, otherwise FollowStartButtonActive hides this
    // screen again in the next frame.
    show(StartUI, true);
    PauseHomeControl = false;
  }
}

void UIController::RefreshCharacterImages() {
  if (_image) {
    const std::string name = settings::get_string("characterName");
    // A name that matches none of the three leaves the current sprite in place.
    if (name == "Grumlet Cyclopes") _image->set_sprite(CyclopesSprite);
    if (name == "Grumlet Fiery") _image->set_sprite(FierySprite);
    if (name == "Grumlet Cono") _image->set_sprite(ConoSprite);
  }
  // Texts come in pairs, and checking for the higher index covers both: Fiery uses 0 and 1, Cono 2
  // and 3.
  if (settings::get_int("Grumlet Fiery") == 1 && characterTexts.size() > 1) {
    show(characterTexts[1], false);
    show(characterTexts[0], true);
  }
  if (settings::get_int("Grumlet Cono") == 1 && characterTexts.size() > 3) {
    show(characterTexts[3], false);
    show(characterTexts[2], true);
  }
}

// The back key pauses through time alone, leaving the character's component
// as it is. On the pause panel it is the resume button, so a pause made with
// the pause button (which disables the character) never leaves a running
// game that ignores the player.
// A returning player finds the game paused on the pause panel and resumes
// by choice (the engine held the frames while the window had no focus).
void UIController::HandleBackKeyAndFocus() {
  if (input::focus_lost() && is_active(GamePauseButton)) {
    OnClickPauseButton();
  } else if (input::key_down("escape")) {
    // The else matters: showing PauseUI can make the resume button active at once, and a second
    // separate check would then undo the pause on the same key press.
    if (is_active(GamePauseButton)) {
      game_time::set_time_scale(0);
      show(PauseUI, true);
      show(GameUI, false);
    } else if (is_active(PauseResumeButton)) {
      OnClickResumeButton();
    }
  }
}

// Also called by TakeScreenHandOffs for a respawn, so that counts as a run start and resets the
// gold too. The time scale is left as it is: a caller coming from a pause must set it to 1.
void UIController::StartButtonOnClick() {
  if (_playerController) _playerController->set_enabled(true);
  if (_rigidbody) _rigidbody->set_kinematic(false);
  StartButtonActive = false;
  show(GameUI, true);
  playCounter += 1;
  ScoreController::GoldTemp = 0;
}

void UIController::OnClickPauseButton() {
  game_time::set_time_scale(0);
  if (auto* pc = scene::find_first<PlayerController>()) pc->set_enabled(false);
  show(PauseUI, true);
  show(GameUI, false);
}

void UIController::OnClickResumeButton() {
  game_time::set_time_scale(1);
  // After a back-key pause the character is still enabled, so this changes nothing then.
  if (auto* pc = scene::find_first<PlayerController>()) pc->set_enabled(true);
  show(PauseUI, false);
  show(GameUI, true);
}

void UIController::ShowRateBox() {
  // playCounter starts at 1, so three run starts bring it to 4 and the prompt may show; the reset
  // to 1 means three more starts before the next.
  if (settings::get_int("Rate") != 1 || playCounter % 4 != 0) return;
  // RateBox has to be active before the trigger can take effect, because an Animator advances only
  // on an active object.
  show(RateBox, true);
  playCounter = 1;
  if (_rateBoxAnim) _rateBoxAnim->set_trigger(kOpen);
}

void UIController::ClickRateNow() {
  settings::set_int("Rate", 1);
  open_url(build_settings::kStorePageAddress);
  if (_rateBoxAnim) _rateBoxAnim->set_trigger(kClose);
}

void UIController::ClickLater() {
  // "Rate" stays untouched, so the prompt can return after further run starts.
  if (_rateBoxAnim) _rateBoxAnim->set_trigger(kClose);
}

void UIController::ClickNoThanks() {
  settings::set_int("Rate", 0);
  if (_rateBoxAnim) _rateBoxAnim->set_trigger(kClose);
}
