#include "game/progression/game_controller.h"

#include <algorithm>
#include <string>

#include "game/ads/tz_google_admob.h"
#include "game/level/map_creator.h"
#include "game/player/player_controller.h"
#include "game/progression/saturating.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

int GameController::StarCount = 0;
bool GameController::IsGameOver = false;
int GameController::GlobalCurLevel = 1;
int GameController::GlobalCurLevelEasy = 1;

namespace {

// Levels start at 1. A counter below that (a save edited by hand, or broken)
// would give a negative speed and a floor run backwards, so level 1 is played
// and the next finish stores a good counter.
int stored_level(const char* key) {
  int v = settings::get_int(key);
  if (v == 0) return 1;
  if (v < 0) {
    log_line(std::string("stored \"") + key + "\" is " + std::to_string(v) +
             ", below the first level: level 1 is played");
    return 1;
  }
  return v;
}

// Plays or stops every particle effect of an object's tree.
void set_particles(GameObject* o, bool play) {
  if (!o) return;
  for (ParticleSystem* ps : o->get_components<ParticleSystem>()) play ? ps->play() : ps->stop();
  Transform& t = o->transform();
  for (int i = 0; i < t.child_count(); ++i) set_particles(&t.child(i)->game_object(), play);
}

}  // namespace

void GameController::reflect(Reflector& r) {
  r.value("Player", Player);
  r.value("FinishEffect", FinishEffect);
  r.value("WinUI", WinUI);
  r.value("GameUI", GameUI);
  r.value("NextLevelTime", NextLevelTime);
  r.value("_fireLight", _fireLight);
  r.value("_fireLight2", _fireLight2);
  r.value("_audioSource", _audioSource);
  r.value("_playerTransform", _playerTransform);
  r.value("_win", _win);
  r.method("NextLevel", &GameController::NextLevel);
}

void GameController::awake() {
  GlobalCurLevel = stored_level("CurrentLevel");
  GlobalCurLevelEasy = stored_level("CurrentLevelEasy");
  if (GameObject* o = scene::find_including_inactive("WinCollect"))
    _audioSource = o->get_component<AudioSource>();
  _playerTransform = Player;
}

void GameController::on_trigger_enter(const Contact& other) {
  if (other.tag == "Player") Finish();
}

void GameController::Finish() {
  _win = true;
  if (auto* box = get_component<BoxCollider>()) box->set_enabled(false);
  Explode();
  if (Player)
    if (auto* pc = Player->get_component<PlayerController>()) pc->PlayerSpeed = 0;
  if (WinUI) WinUI->set_active(true);
  if (GameUI) GameUI->set_active(false);
  StoreReachedLevel();
  invoke("NextLevel", NextLevelTime);
  _nextLevelWait = NextLevelTime;
  _nextLevelAt = game_time::time() + NextLevelTime;
}

void GameController::StoreReachedLevel() {
  // The level reached is stored in the same step as the gold the finish banks,
  // so leaving on the win screen cannot replay a level whose gold was kept. The
  // counter in play moves on only with the next level's build.
  if (PlayerController::Mode)
    settings::set_int("CurrentLevel", saturating_add(GlobalCurLevel, 1));
  else
    settings::set_int("CurrentLevelEasy", saturating_add(GlobalCurLevelEasy, 1));
}

void GameController::Explode() {
  if (!_fireLight && FinishEffect) {
    const Vec3 at = transform().position();
    _fireLight = scene::instantiate(FinishEffect, at + Vec3{-1, 0, 1} * 3, Quat::identity(), &game_object());
    _fireLight2 = scene::instantiate(FinishEffect, at + Vec3{1, 0, 1} * 3, Quat::identity(), &game_object());
  }
  SetEffects(true);
}

void GameController::SetEffects(bool play) {
  set_particles(_fireLight.get(), play);
  set_particles(_fireLight2.get(), play);
}

void GameController::update() {
  CancelInvokeWin();
  if (_win && _playerTransform) {
    Transform& t = _playerTransform->transform();
    t.set_rotation(rotate_towards(t.rotation(), Quat::euler(0, 180, 0), 500 * game_time::delta_time()));
    StopOnTheFloor();
  }
}

void GameController::StopOnTheFloor() {
  // After the finish nothing renews the forward speed, but drag and friction
  // alone let a fast finish (a bonus level, the super boot, the walls closest
  // together) slide off the floor's end. The character brakes evenly over the
  // floor that is left, so every finish comes to rest on it.
  auto* mc = get_component<MapCreator>();
  auto* rb = _playerTransform->get_component<Rigidbody>();
  if (!mc || !mc->floor || !rb || rb->is_kinematic()) return;
  Vec3 v = rb->velocity();
  if (v.z <= 0) return;
  const Transform& f = mc->floor->transform();
  const float end = f.position().z + f.local_scale().z / 2 - StopMargin;
  const float room = end - _playerTransform->transform().position().z;
  const float slower = room > 0 ? v.z * v.z / (2 * room) * game_time::delta_time() : v.z;
  v.z = std::max(0.0f, v.z - slower);
  rb->set_velocity(v);
}

float GameController::NextLevelLeft() const {
  return _win ? std::max(0.0f, _nextLevelAt - game_time::time()) : 0;
}

void GameController::CancelInvokeWin() {
  if (!Tz_GoogleAdmob::cancelWinInvoke) return;
  Tz_GoogleAdmob::cancelWinInvoke = false;
  // A payout that arrives while no win screen is up must not advance the level
  // in the middle of a run.
  if (!_win) return;
  cancel_invoke("NextLevel");
  if (_audioSource) _audioSource->play();
  invoke("NextLevel", NextLevelTime - 1);
  _nextLevelWait = NextLevelTime - 1;
  _nextLevelAt = game_time::time() + NextLevelTime - 1;
}

void GameController::NextLevel() {
  _win = false;
  if (WinUI) WinUI->set_active(false);
  StarCount = 0;
  if (Player)
    if (auto* pc = Player->get_component<PlayerController>()) pc->ReSpawn();

  // Stored already at the finish; stored again here for the mode in play now.
  if (PlayerController::Mode) {
    GlobalCurLevel = saturating_add(GlobalCurLevel, 1);
    settings::set_int("CurrentLevel", GlobalCurLevel);
  } else {
    GlobalCurLevelEasy = saturating_add(GlobalCurLevelEasy, 1);
    settings::set_int("CurrentLevelEasy", GlobalCurLevelEasy);
  }

  if (auto* mc = get_component<MapCreator>()) {
    // The first build is cleared at once by createMap(), which builds the
    // level that stays; the random source and the pickup countdowns see both.
    mc->ClearScene();
    mc->InstantiateWalls();
    mc->CreateStars();
    mc->createMap();
  }

  if (auto* box = get_component<BoxCollider>()) box->set_enabled(true);
  SetEffects(false);
}
