// The character's contacts: landing, deadly walls, shield and super boot
// passes, the end wall; the death routine, the respawn and the pause menu's
// restart and home.

#include <string>

#include "game/ads/tz_google_admob.h"
#include "game/hazards/death_cause.h"
#include "game/pickups/magnet.h"
#include "game/pickups/shield.h"
#include "game/pickups/super_boot.h"
#include "game/player/player_controller.h"
#include "game/presentation/camera_controller.h"
#include "game/progression/game_controller.h"
#include "game/progression/saturating.h"
#include "game/progression/score_controller.h"
#include "game/ui/comfort_settings.h"
#include "game/ui/ui_controller.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace {
void show(const ObjectRef& o, bool on) {
  if (o) o->set_active(on);
}
void set_text(const ComponentRef<Text>& t, std::string s) {
  if (t) t->set_text(std::move(s));
}
constexpr int kDeathBuzzMs = 120;  // a short buzz, felt but not startling
}  // namespace

void PlayerController::on_collision_enter(const Contact& other) {
  if (other.tag == "Floor") _isOnFloor = true;
  const bool barrier = other.tag == "BarrierCube";
  if (!barrier && other.tag != "deathWall") return;
  // Held on the start screen, the win screen or between a continue and its
  // restart, the character is out of play: nothing that reaches it there kills it.
  if (!enabled()) return;

  Transform& t = transform();
  if (SuperBoot::SuperBootIsActive) {
    if (PassableUnderBoot(other)) CarryThrough(other);
    return;
  }
  if (Shield::shieldOff) {
    if (GameController::IsGameOver) return;
    DeathCause::LastCaption = DeathCause::caption_of(other.object);
    _countDownto = 5;
    CameraController::Shakecamera();
    SetAnimBool(RunForward, false);
    SetAnimBool(Die, true);
    GameController::IsGameOver = true;
    PlaySound("Impact");
  } else if (Shield::shieldOn) {
    t.set_position(t.position() + Vec3{0, 0, 5});
    invoke("ShieldBreak", 0.3f);
  }
}

void PlayerController::ShieldBreak() {
  if (ShieldBreakEffect) ShieldBreakEffect->play();
  Shield::shieldOff = true;
  Shield::shieldOn = false;
}

void PlayerController::on_trigger_enter(const Contact& other) {
  if (other.tag == "EndWall") EndWall();
}

void PlayerController::EndWall() {
  Shield::shieldOff = true;
  Magnet::MagnetOff = true;
  PlaySound("Win");
  set_text(LevelCompleted, "level\n" + std::to_string(CurrentLevel()));
  set_text(WinGold, std::to_string(ScoreController::LevelGold));
  set_text(WinScore, std::to_string(ScoreController::LevelScore));
  // What the double-gold offer gives, in words a newcomer reads at a glance.
  set_text(x2Free, "x2 GOLD  +" + std::to_string(ScoreController::LevelGold));

  if (ScoreController::LevelScore > 909) {
    ScoreController::HighScore = saturating_add(settings::get_int("HighScore"), ScoreController::LevelScore);
    settings::set_int("HighScore", ScoreController::HighScore);
    settings::set_int("HighGoldScore",
                      saturating_add(settings::get_int("HighGoldScore"), ScoreController::LevelGold));
  }

  SetAnimBool(RunForward, false);
  SetAnimBool(WinJump, true);
  if (settings::get_string("characterName") == "Grumlet Cono") SetAnimBool(WinJumpCono, true);
  set_enabled(false);
}

void PlayerController::OnDeath() {
  // Called every frame of the death; the first one buzzes the phone.
  if (!isDeath && comfort::vibration()) device::vibrate(kDeathBuzzMs);
  isDeath = true;
  set_text(YourGold, std::to_string(settings::get_int("HighGoldScore")));
  _playerDeathPositionZ.z = transform().position().z;
  BirdEffect();
  if (_rb) _rb->set_velocity(Vec3::zero());
  show(DeathUI, true);
  show(GameUI, false);
  Magnet::MagnetOff = true;
  // A respawn is scheduled every frame; the first fires five seconds after the
  // first frame of the death unless a continue keeps cancelling them.
  invoke("ReSpawn", ReSpawnTime);
  if (GoldFlag || (AdsFlag && Tz_GoogleAdmob::AdsTrue)) cancel_invoke("ReSpawn");
}

void PlayerController::ReSpawn() {
  isDeath = false;
  Transform& t = transform();
  t.set_position(_startPos);
  t.set_rotation(Quat::identity());
  if (GetAnimBool(WinJump)) SetAnimBool(WinJump, false);
  if (settings::get_string("characterName") == "Grumlet Cono" && GetAnimBool(WinJumpCono))
    SetAnimBool(WinJumpCono, false);
  UIController::StartButtonActive = true;
  BringBack();
  cancel_invoke("ReSpawn");
}

void PlayerController::BringBack() {
  show(DeathUI, false);
  PlayerSpeed = _playerSpeed;
  SetAnimBool(Die, false);
  curStretch = maxStretch;
  transform().set_local_scale({curStretch, curStretch, curStretch});
  if (GameController::IsGameOver) {
    show(BirdHolder, false);
    GameController::IsGameOver = false;
  }
  GameController::StarCount = 0;
  CameraController::Shaketrue = false;
  if (_rb) _rb->set_kinematic(true);
  set_enabled(false);
  ++PutBackCount;
}

void PlayerController::PauseRespawnButton() {
  ReSpawn();
  // ReSpawn does not touch the time scale, so a paused game has to be set running here.
  game_time::set_time_scale(1);
  UIController::PauseRespawnControl = true;
  Magnet::MagnetOff = true;
  Shield::shieldOff = true;
}

void PlayerController::PauseHomeButton() {
  ReSpawn();
  game_time::set_time_scale(1);
  // Unlike the restart, going home also ends the running animation, which ReSpawn leaves as it is.
  SetAnimBool(RunForward, false);
  UIController::PauseHomeControl = true;
  Magnet::MagnetOff = true;
  Shield::shieldOff = true;
}
