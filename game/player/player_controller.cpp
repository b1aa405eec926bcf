/*
 * Drives the character frame by frame. While GameController::IsGameOver is unset, update renews
 * the forward speed, snaps the body to a lane and runs the touch handler that Mode selects; once
 * it is set, update repeats OnDeath and the countdowns until BringBack clears the flag and
 * disables the component. awake has to come first, because it fills the animator ids, shows the
 * model and derives the level's speed. fixed_update repeats the speed and lane work for the extra
 * physics steps of a long frame.
 */
#include "game/player/player_controller.h"

#include <cmath>

#include "game/level/map_creator.h"
#include "game/pickups/super_boot.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

bool PlayerController::Mode = false;
bool PlayerController::isDeath = false;
bool PlayerController::AdsFlag = false;
bool PlayerController::GoldFlag = false;
bool PlayerController::x2Flag = false;
// OnDeath stores the death point's z here, and Continue looks for a place to resume from 15 units
// past it.
Vec3 PlayerController::_playerDeathPositionZ{};
Vec3 PlayerController::_playerZ{};
int PlayerController::PutBackCount = 0;
// These ids stay 0 until awake resolves them, so no animation should be set before that.
int PlayerController::Die = 0;
int PlayerController::RunForward = 0;
int PlayerController::WinJumpCono = 0;
int PlayerController::WinJump = 0;
int PlayerController::Jump = 0;

// A fifteenth of the screen's width, so a swipe threshold scales with the display: 72 on a screen
// 1080 wide.
PlayerController::PlayerController() { _jumpTouchDistance = static_cast<float>(input::screen_width() / 15); }

void PlayerController::reflect(Reflector& r) {
  r.value("PlayerSpeed", PlayerSpeed);
  r.value("_playerSpeed", _playerSpeed);
  r.value("horizontalSpeed", horizontalSpeed);
  r.value("jumpForce", jumpForce);
  r.value("curStretch", curStretch);
  r.value("maxStretch", maxStretch);
  r.value("_startPos", _startPos);
  r.value("_rb", _rb);
  r.value("_animCont", _animCont);
  r.value("_audioManager", _audioManager);
  r.value("MC", MC);
  r.value("JumpSmoke", JumpSmoke);
  r.value("ShieldBreakEffect", ShieldBreakEffect);
  r.value("BirdHolder", BirdHolder);
  r.value("TimeText", TimeText);
  r.value("YourGold", YourGold);
  r.value("LevelCompleted", LevelCompleted);
  r.value("CountDownText", CountDownText);
  r.value("WinScore", WinScore);
  r.value("WinGold", WinGold);
  r.value("x2Free", x2Free);
  r.value("DeathUI", DeathUI);
  r.value("GameUI", GameUI);
  r.value("NotEnougt", NotEnougt);
  r.value("slider", slider);
  r.value("NotAnim", NotAnim);
  r.value("adsGameObjects", adsGameObjects);
  r.value("_ıntroObject", _ıntroObject);
  r.value("_touchBeganPos", _touchBeganPos);
  r.value("_swipeLeft", _swipeLeft);
  r.value("_swipeRight", _swipeRight);
  r.value("_swipeUp", _swipeUp);
  r.value("_swipeDown", _swipeDown);
  r.value("_isDraging", _isDraging);
  r.value("_swipeDirectionX", _swipeDirectionX);
  r.value("_swipeDirectionY", _swipeDirectionY);
  r.value("_jumpTouchDistance", _jumpTouchDistance);
  r.value("_isOnFloor", _isOnFloor);
  r.value("_isLeftable", _isLeftable);
  r.value("_isRightable", _isRightable);
  r.value("_constrainL", _constrainL);
  r.value("_constrainR", _constrainR);
  r.value("_constrainU", _constrainU);
  r.value("_constrainD", _constrainD);
  r.value("_isLeftInt", _isLeftInt);
  r.value("_isRightInt", _isRightInt);
  r.value("_isUpInt", _isUpInt);
  r.value("_isDownInt", _isDownInt);
  r.value("_countDownto", _countDownto);
  r.value("_forCountDownText", _forCountDownText);
  r.value("_temp", _temp);

  r.method("SwitchMode", &PlayerController::SwitchMode);
  // ReSpawn and ShieldBreak are also scheduled by name through invoke, so these strings have to
  // match the ones used there.
  r.method("ReSpawn", &PlayerController::ReSpawn);
  r.method("ShieldBreak", &PlayerController::ShieldBreak);
  r.method("PauseRespawnButton", &PlayerController::PauseRespawnButton);
  r.method("PauseHomeButton", &PlayerController::PauseHomeButton);
  r.method("SelectCyclopes", &PlayerController::SelectCyclopes);
  r.method("BuyOrSelectFiery", &PlayerController::BuyOrSelectFiery);
  r.method("BuyOrSelectCono", &PlayerController::BuyOrSelectCono);
  r.method("InitTutorialControl", &PlayerController::InitTutorialControl);
  r.method("TutorialControl", &PlayerController::TutorialControl);
  r.method("AdsTrueFlag", &PlayerController::AdsTrueFlag);
  r.method("GoldTrueFlag", &PlayerController::GoldTrueFlag);
  r.method("Give2XGold", &PlayerController::Give2XGold);
}

void PlayerController::ResolveAnimatorIds() {
  Die = animator_param_id("Die");
  RunForward = animator_param_id("Run Forward");
  WinJumpCono = animator_param_id("WinJumpCono");
  WinJump = animator_param_id("WinJump");
  Jump = animator_param_id("Jump");
}

void PlayerController::awake() {
  // Once per creation (there is one character per scene), never per frame.
  ResolveAnimatorIds();

  CharacterInitialize();

  const int level = CurrentLevel();
  // Each level adds a fifteenth of a unit: level 30 gives 30 / 150 * 10 = 2 on top of PlayerSpeed.
  // The cast matters, as whole-number division would add nothing below level 150. BringBack later
  // copies the result into PlayerSpeed, which is what Move applies.
  _playerSpeed = PlayerSpeed + static_cast<float>(level) / 150.0f * 10.0f;

  _rb = get_component<Rigidbody>();
  // Kinematic keeps gravity and pushes from moving the character before its run; BringBack returns
  // it to the same state.
  if (_rb) _rb->set_kinematic(true);
  // ReSpawn returns the character here, and ResumeZ takes the height of its sweep from it, so it
  // is recorded before anything moves the body.
  _startPos = transform().position();
  if (NotEnougt) NotAnim = NotEnougt->get_component<Animator>();
  // The effect may be inactive in the scene, so the search includes inactive objects.
  if (GameObject* fx = scene::find_including_inactive("ShieldBreak"))
    ShieldBreakEffect = fx->get_component<ParticleSystem>();
}

void PlayerController::start() {
  _audioManager = scene::find_first<AudioManager>();
  curStretch = maxStretch;
}

void PlayerController::ChangePlayer(const std::string& newPlayerName) {
  Transform& t = transform();
  // Every direct child is switched off first, so a name that matches none leaves nothing shown and
  // _animCont null, which SetAnimBool and GetAnimBool accept.
  for (int i = 0; i < t.child_count(); ++i) t.child(i)->game_object().set_active(false);
  _animCont = nullptr;
  if (Transform* child = t.find(newPlayerName)) {
    child->game_object().set_active(true);
    _animCont = child->game_object().get_component<Animator>();
  }
}

int PlayerController::CurrentLevel() const {
  return Mode ? GameController::GlobalCurLevel : GameController::GlobalCurLevelEasy;
}

void PlayerController::SetAnimBool(int id, bool value) {
  if (_animCont) _animCont->set_bool(id, value);
}

bool PlayerController::GetAnimBool(int id) const { return _animCont && _animCont->get_bool(id); }

void PlayerController::PlaySound(std::string_view name) {
  if (ThemeController::Control && ThemeController::ThemeFlag && _audioManager) _audioManager->SoundPlay(name);
}

void PlayerController::SwitchMode() {
  Mode = !Mode;
  if (MC) {
    MC->ClearScene();
    MC->createMap();
  }
}

void PlayerController::update() {
  _playerZ.z = transform().position().z;
  RewardedAdsButtonController();
  IsPlayerFalling();
  if (GameController::IsGameOver) {
    OnDeath();
  } else {
    Move();
    // Comes after Move because CarryThrough saves and restores the body's velocity, which by then
    // holds this frame's forward speed.
    if (SuperBoot::SuperBootIsActive) PassWallsUnderBoot();
    if (CountDownText) CountDownText->game_object().set_active(false);
    // Continue does not clear isDeath itself; this does, on the first running frame after the
    // component is enabled again.
    isDeath = false;
    if (Mode)
      MobileController();
    else
      MobileControllerEasyMode();
    RelaxCrouch();
  }
  if (isDeath) DeathCountdowns();
  // After a continue made in DeathCountdowns isDeath is still true, so this does not take the
  // screen lock again for a component that has just been disabled.
  KeepScreenOn(!isDeath);
}

// update no longer runs once the component is disabled, as after the end wall, so the request has
// to be dropped here.
void PlayerController::on_disable() { KeepScreenOn(false); }

void PlayerController::KeepScreenOn(bool on) {
  // update calls this every frame; the device is told only when the state changes.
  if (on == _screenKeptOn) return;
  _screenKeptOn = on;
  device::keep_screen_on(on);
}

// A frame that holds several physics steps (a slow device, a hitch) plays
// between them what the frames in between would have done to the body: the
// forward speed renewed, so that a jump's, a beam's or a riser's forward push
// lasts one step at any frame rate; the lane kept; a dead character held still.
void PlayerController::fixed_update() {
  // The first step of a frame follows an update that has already set the speed. With three steps
  // in a frame, only the second and third pass this test.
  if (game_time::steps_before_in_frame() == 0 || !_rb) return;
  if (GameController::IsGameOver) {
    _rb->set_velocity(Vec3::zero());
    return;
  }
  const Vec3 v = _rb->velocity();
  _rb->set_velocity({v.x, v.y, PlayerSpeed});
  FixedPosX();
}

void PlayerController::Move() {
  const float x = transform().position().x;
  // Lane centres lie one unit apart at n + 0.5. With Mode set, x = -2.5 may still go left to -3.5,
  // but -3.5 may not. Without it, -1.5 may go left and -2.5 may not, while 0.5 may go right and
  // 1.5 may not. The odd hundredth keeps rounding from tipping the answer.
  if (Mode) {
    _isLeftable = x >= -2.51f;
    _isRightable = x <= 2.51f;
  } else {
    _isLeftable = x >= -2.49f;
    _isRightable = x <= 1.49f;
  }
  SetAnimBool(RunForward, true);
  if (_rb) {
    Vec3 v = _rb->velocity();
    _rb->set_velocity({v.x, v.y, PlayerSpeed});
  }
  FixedPosX();
}

void PlayerController::FixedPosX() {
  Vec3 p = transform().position();
  // Snaps to the centre of the unit the body is in: 0.7 becomes 0.5 and -1.2 becomes -1.5.
  // Truncating instead of flooring would put -1.2 in the lane at -0.5. An x that is already a
  // multiple of 0.5 is not written.
  if (std::fmod(p.x, 0.5f) != 0) transform().set_position({std::floor(p.x) + 0.5f, p.y, p.z});
}

void PlayerController::IsPlayerFalling() {
  Vec3 p = transform().position();
  // A wall that stops the body leaves a drift of a hair before its contact
  // arrives; only a real push (a beam's) takes the character off the lanes.
  constexpr float drift = 0.05f;
  const float right = Mode ? 3.5f : 1.5f, left = Mode ? -3.5f : -2.5f;
  // Without Mode, x = 1.54 is within the drift and FixedPosX pulls it back to 1.5, while 1.6 sends
  // the character to the home lane at -0.5, one unit up, with its z kept.
  const bool off = p.x > right + drift || p.x < left - drift;
  if (off) transform().set_position({-0.5f, 1, p.z});
}

void PlayerController::RelaxCrouch() {
  // Grows back at half a unit per second without passing maxStretch: a shortfall of 0.2 is gone
  // after 0.4 seconds. The wall checks under the boot take their box from this scale, so a
  // crouched character is tested at its smaller size.
  curStretch = move_towards(curStretch, maxStretch, 0.5f * game_time::delta_time());
  transform().set_local_scale({curStretch, curStretch, curStretch});
}

void PlayerController::CreateSmoke() {
  if (!JumpSmoke) return;
  JumpSmoke->transform().set_position(transform().position());
  JumpSmoke->play();
}

void PlayerController::Reset() { _touchBeganPos = Vec3{}; }

void PlayerController::BirdEffect() {
  if (!BirdHolder) return;
  BirdHolder->set_active(true);
  // OnDeath calls this every frame, so the birds stay with the body if it still moves; BringBack
  // hides them.
  BirdHolder->transform().set_position(transform().position());
}
