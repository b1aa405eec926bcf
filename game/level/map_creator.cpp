/*
 * Builds a level from the current mode and level number. createMap clears the previous build, sets
 * the mode's measures and wall templates, then lets the level's band choose wall spacing and count
 * before LayoutBuild places everything. Ordinary walls come from a weighted pool that must be
 * filled before CreateRandomWall draws from it. Bonus levels branch off before any walls are
 * placed, and the stars follow in both cases.
 */
#include "game/level/map_creator.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/level/wall.h"
#include "game/player/player_controller.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/settings.h"

float MapCreator::addWallsPadding = 50;

namespace {

// 32-bit signed arithmetic that wraps, as the weight's integers do.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Every sixth level starting at 5: 5, 11, 17 and so on.
bool is_bonus_level(int level) { return level % 6 == 5; }

}  // namespace

void MapCreator::reflect(Reflector& r) {
  r.value("cameraThemeC", cameraThemeC);
  r.value("floor", floor);
  r.value("distanceSlider", distanceSlider);
  r.count("StarsCount", StarsCount, kStarsCountLimit);
  r.count("wallsCaunt", wallsCaunt, kWallsCauntLimit);
  r.value("walls", walls);
  r.value("walls3", walls3);
  r.value("tutorialWalls", tutorialWalls);
  r.value("tutorialWalls3", tutorialWalls3);
  r.value("tutorialWallsZ", tutorialWallsZ);
  r.value("player", player);
  r.value("_distance", _distance);
  r.value("_wallsOnFloor", _wallsOnFloor);
  r.value("_mapCreated", _mapCreated);
  r.value("_wallsInLevel", _wallsInLevel);
  r.value("_wallsInLevelEnds", _wallsInLevelEnds);
  r.value("_wallsInLevelCount", _wallsInLevelCount);
  r.value("floorLength", floorLength);
  r.value("xForMode", xForMode);
  r.value("starMaxXPos", starMaxXPos);
  r.value("starMinXPos", starMinXPos);
  r.value("starPosExtra", starPosExtra);
  r.value("starMaxHeight", starMaxHeight);
  r.value("WALLS", WALLS);
  r.value("easyLevel", easyLevel);
  r.value("hardLevel", hardLevel);
  r.value("Star", Star);
  r.count("maksSerialCount", maksSerialCount, kMaksSerialCountLimit);
  r.value("StarsParent", StarsParent);
  r.counted_list("PowerUps", PowerUps, kPowerUpsLimit);
  r.value("_powerUpCounter", _powerUpCounter);
  r.value("_powerUpCounterMade", _powerUpCounterMade);
  r.value("PowerUpsParent", PowerUpsParent);
  r.value("SuperBoot", SuperBoot);
  r.value("cubes", cubes);
  r.value("BackgroundParent", BackgroundParent);
  r.method("createMap", &MapCreator::createMap);
  r.method("ClearScene", &MapCreator::ClearScene);
  r.method("InstantiateWalls", &MapCreator::InstantiateWalls);
  r.method("CreateStars", &MapCreator::CreateStars);
}

void MapCreator::start() { createMap(); }

bool MapCreator::CurrentMode() const {
  // The player's own component decides the mode; the static value stands in when there is no
  // player or no such component.
  if (player)
    if (auto* pc = player->get_component<PlayerController>()) return pc->getMode();
  return PlayerController::Mode;
}

void MapCreator::CopyLevels() {
  easyLevel = GameController::GlobalCurLevelEasy;
  hardLevel = GameController::GlobalCurLevel;
}

void MapCreator::createMap() {
  CopyLevels();
  // Must come before the lists are emptied below: ClearScene finds the old walls through
  // _wallsOnFloor, and they would stay in the scene without it.
  if (_mapCreated) ClearScene();
  SetModeProfile();
  _wallsInLevel.clear();
  _wallsInLevelEnds.clear();
  _wallsInLevelCount = 0;
  _wallsOnFloor.clear();
  _cubesOnBackground.assign(kBackgroundSlots, ObjectRef{});
  _mapCreated = true;
  InstantiateWalls();
  CreateStars();
}

void MapCreator::SetModeProfile() {
  const bool hard = CurrentMode();
  // Despite its name this becomes the floor's x scale in LayoutBuild, so it sets the width and not
  // the length of the run.
  floorLength = hard ? 8 : 5;
  xForMode = hard ? 0 : -0.5f;
  starMaxXPos = hard ? 4 : 2;
  starMinXPos = -3;
  starPosExtra = 0.5f;
  starMaxHeight = hard ? 1.5f : 3;
  WALLS = hard ? walls : walls3;
}

void MapCreator::ClearScene() {
  // The star count itself is the flag: any value other than 60 takes this branch.
  if (StarsCount != 60) {
    // A bonus level was built: back to the normal star count and speed.
    StarsCount = 60;
    if (player)
      if (auto* pc = player->get_component<PlayerController>()) pc->PlayerSpeed = 30;
    SetFloorCycling(false);
  }
  for (ObjectRef& w : _wallsOnFloor)
    if (w) scene::destroy(w.get());
  _wallsOnFloor.clear();
  if (StarsParent) scene::destroy(StarsParent.get());
  StarsParent = {};
  if (PowerUpsParent) scene::destroy(PowerUpsParent.get());
  PowerUpsParent = {};
  if (BackgroundParent) scene::destroy(BackgroundParent.get());
  BackgroundParent = {};
}

void MapCreator::InstantiateWalls() {
  // Copied again because this method is also registered to be called by name, without createMap
  // before it.
  CopyLevels();
  WallPaddings(0, 10, 90, 10);
  WallPaddings(11, 20, 75, 12);
  WallPaddings(21, 30, 60, 15);
  // No band covers levels above 30, so the build uses the padding and wall count as they stand.
  if (CurrentLevel() > 30) LayoutBuild();
}

void MapCreator::WallPaddings(int minLvl, int maxLvl, float padding, int wallCount) {
  const int level = CurrentLevel();
  // Both ends are inclusive and the bands don't overlap, so one call at most builds the layout.
  if (level < minLvl || level > maxLvl) return;
  addWallsPadding = padding;
  wallsCaunt = wallCount;
  LayoutBuild();
}

void MapCreator::LayoutBuild() {
  const float p = addWallsPadding;
  const int n = wallsCaunt;
  // One padding more than the walls take up: 10 walls at padding 90 stand at 90 to 900 and the
  // distance is 990, leaving a clear stretch after the last wall.
  _distance = p + p * static_cast<float>(n);

  Vec3 at = transform().position();
  transform().set_position({at.x, at.y, _distance});
  if (distanceSlider) distanceSlider->max_value = _distance;
  if (floor) {
    // The z scale is one padding more than the distance but the centre is at half the distance, so
    // a mesh one unit long overhangs both ends by half a padding: -45 to 1035 for a distance of
    // 990.
    floor->transform().set_local_scale({floorLength, 5, _distance + p});
    floor->transform().set_position({xForMode, -2.45f, _distance * 0.5f});
  }

  if (is_bonus_level(CurrentLevel())) {
    bonusLevelEvents();
    SuperBootReset();
    CreateBackground();
    return;
  }

  CreateWallsInIndexOfLevel();
  const std::vector<TemplateRef>* tutorial = nullptr;
  // The tutorial walls need both level 1 and a stored "currentlevel" of 0.
  if (CurrentLevel() == 1 && settings::get_int("currentlevel") == 0)
    tutorial = CurrentMode() ? &tutorialWalls : &tutorialWalls3;
  if (!WALLS.empty()) {
    for (int i = 0; i < n; ++i) {
      if (tutorial && i < static_cast<int>(tutorial->size())) {
        const TemplateRef& slot = (*tutorial)[static_cast<size_t>(i)];
        const size_t at_i = static_cast<size_t>(i);
        // A position of 0 or less, or none, falls back to even spacing: the third slot at padding
        // 90 stands at 270.
        const float z = at_i < tutorialWallsZ.size() && tutorialWallsZ[at_i] > 0
                            ? tutorialWallsZ[at_i]
                            : p * static_cast<float>(i + 1);
        if (slot) _wallsOnFloor.push_back(scene::instantiate(slot, Vec3{0, 0, z}, Quat::identity(), nullptr));
        // An empty slot is skipped too, leaving a gap there instead of a random wall. Places
        // beyond the tutorial list get random walls.
        continue;
      }
      const int t = CreateRandomWall();
      GameObject* wall =
          scene::instantiate(WALLS[t], Vec3{0, 0, p * static_cast<float>(i + 1)}, Quat::identity(), nullptr);
      _wallsOnFloor.push_back(wall);
    }
  }
  CreatePowerUps();
  CreateSuperBoot();

  if (cameraThemeC)
    if (auto* music = cameraThemeC->get_component<AudioSource>()) {
      music->set_pitch(1);
      music->set_volume(0.06f);
    }
  CreateBackground();
}

// Gives each fitting template a block of whole numbers as wide as its weight and stores where the
// block ends. At level 10, minLevel 5 weighs 50000 and minLevel 1 weighs 90000, so the ends are
// 50000 and 140000.
void MapCreator::CreateWallsInIndexOfLevel() {
  _wallsInLevel.clear();
  _wallsInLevelEnds.clear();
  _wallsInLevelCount = 0;
  int64_t total = 0;
  for (int i = 0; i < static_cast<int>(WALLS.size()); ++i) {
    GameObject* root = WALLS[i].root();
    const Wall* w = root ? root->get_component<Wall>() : nullptr;
    if (!w) continue;
    // Both bounds are exclusive: a minLevel of 5 first fits at level 6. The level of either mode
    // is enough to qualify.
    const bool qualifies = (w->minLevel < hardLevel && hardLevel < w->maxLevel) ||
                           (w->minLevel < easyLevel && easyLevel < w->maxLevel);
    if (!qualifies) continue;
    int& level = CurrentMode() ? hardLevel : easyLevel;
    // Avoids a division by zero below. The reference writes to the member itself, so later
    // templates are also tested against level 1.
    if (level == 0) level = 1;
    const int32_t share = wrap(int64_t{wrap(int64_t{level} - w->minLevel)} * 100);
    // The division drops the fraction before the last factor: level 3 with minLevel 1 gives 200 /
    // 3 = 66, hence 66000.
    const int32_t weight = wrap(int64_t{wrap(int64_t{share} / level)} * 1000);
    // A wall may qualify through the other mode's level: with hard 10 and easy 2, minLevel 5 gives
    // a negative weight in easy mode and is left out.
    if (weight < 1) continue;
    // The cap keeps the ends in int range and in ascending order, which the binary search in
    // CreateRandomWall needs.
    total = std::min<int64_t>(total + weight, INT_MAX);
    // The two lists run in parallel: the same position holds a template's index in WALLS and its
    // block's end.
    _wallsInLevel.push_back(i);
    _wallsInLevelEnds.push_back(static_cast<int>(total));
  }
  _wallsInLevelCount = static_cast<int>(total);
}

int MapCreator::CreateRandomWall() {
  const int r = rng::range_int(0, _wallsInLevelCount);
  // The first block that ends past r holds pool position r; an empty pool reads
  // as template 0.
  auto it = std::upper_bound(_wallsInLevelEnds.begin(), _wallsInLevelEnds.end(), r);
  if (it == _wallsInLevelEnds.end()) return 0;
  // With ends 50000 and 140000, a draw of 49999 picks the first entry and 50000 the second; the
  // entry is then turned into an index in WALLS.
  return _wallsInLevel[static_cast<size_t>(it - _wallsInLevelEnds.begin())];
}
