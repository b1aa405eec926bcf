#pragma once
// The level generator, on the end-wall object (with GameController). Builds the
// layout of the current mode and level: spacing and wall count from the
// schedule, the floor, the end wall, the progress bar's maximum and the walls
// drawn from a weighted pool of templates. One per game.
//
// Scene-set: cameraThemeC (the music), floor, distanceSlider, walls (Hard
// templates) and walls3 (Easy templates), each template carrying a Wall with
// its level range, player (the character), and optionally StarsCount and a
// starting wallsCaunt. Builds run inside the caller's frame (start hook, a
// timer, a button) and complete within it. Wall copies are owned by
// _wallsOnFloor until the next ClearScene.
//
// Pickups (map_creator_pickups.cpp), scene-set: Star (the star template),
// PowerUps (templates each carrying a PowerUp), SuperBoot (the one super-boot
// pickup of the scene), optionally maksSerialCount. Stars live under
// "StarsParent" and power-ups under "PowerUpsParent", both at the scene root,
// until the next ClearScene. Every level with L % 6 == 5 is a bonus level: no
// walls, power-ups or super boot, 300 stars, double speed, faster music.
//
// Scenery (map_creator_background.cpp), scene-set: cubes (element 0 is the
// background cube template). Every build surrounds the level with 300 copies
// of it in three depth layers under "BackgroundParent" at the scene root, until
// the next ClearScene; a lane step shifts them the other way.

#include <cstddef>
#include <vector>

#include "game/pickups/super_boot.h"
#include "game/presentation/theme_controller.h"
#include "platform/component.h"
#include "platform/ui.h"

class MapCreator : public Component {
  GR_COMPONENT(MapCreator)
 public:
  void reflect(Reflector& r) override;
  void start() override;

  // Builds the current level from scratch, clearing the previous build first.
  void createMap();
  // Removes the built level's walls and undoes a bonus level's changes.
  void ClearScene();
  // The schedule and the layout build proper.
  void InstantiateWalls();
  // Lays out StarsCount stars in runs under a new "StarsParent".
  void CreateStars();
  // Moves every cube of the current background by 2 x pos (units), at once.
  // Called by the lane steps: (-1, 0, 0) after a step right, (1, 0, 0) left.
  static void MoveBackgroundCubes(Vec3 pos);

  // The cubes of the current background, in creation order: a fresh store of
  // kBackgroundSlots slots per createMap(), the first _cubesOnBackgroundCount
  // of them filled.
  static constexpr int kBackgroundSlots = 300;
  static std::vector<ObjectRef> _cubesOnBackground;
  static int _cubesOnBackgroundCount;

  // The spacing P between walls (units): set by each schedule row that applies,
  // kept for the rest of the run.
  static float addWallsPadding;

  // What a scene may ask of one build at most: each star, wall and power-up is
  // an object made on every level, so larger numbers only stall the advance.
  static constexpr int kStarsCountLimit = 1000;
  static constexpr int kWallsCauntLimit = 100;
  static constexpr int kMaksSerialCountLimit = 100;
  static constexpr std::size_t kPowerUpsLimit = 32;

  ComponentRef<ThemeController> cameraThemeC;
  ObjectRef floor;
  ComponentRef<Slider> distanceSlider;
  int StarsCount = 60;
  int wallsCaunt = 18;              // N, the number of walls of the level being built
  std::vector<TemplateRef> walls;   // Hard mode's templates
  std::vector<TemplateRef> walls3;  // Easy mode's templates
  // The first level while the tutorial is still to be finished (stored
  // "currentlevel" 0, level 1): wall slot i takes entry i of the mode's list
  // (Hard, Easy) in place of a random draw, and no wall where the entry is
  // null, so the tutorial's stops have room around them. Slots past the list's
  // end are drawn as usual. Every other build ignores the lists.
  std::vector<TemplateRef> tutorialWalls, tutorialWalls3;
  // Where slot i's tutorial wall stands (entry i, both modes), so that each of
  // the tutorial's stops has the wall its swipe is for right in front of it; a
  // missing or non-positive entry keeps the slot's usual place.
  std::vector<float> tutorialWallsZ;
  ObjectRef player;

  // The mode profile in force (set by createMap).
  float floorLength = 0;  // floor width
  float xForMode = 0;     // floor's sideways position
  int starMaxXPos = 0, starMinXPos = 0;
  float starPosExtra = 0, starMaxHeight = 0;
  std::vector<TemplateRef> WALLS;
  int easyLevel = 0, hardLevel = 0;

  // Pickups.
  TemplateRef Star;
  int maksSerialCount = 6;  // star runs are 0 to maksSerialCount - 1 long
  ObjectRef StarsParent;
  std::vector<TemplateRef> PowerUps;
  ObjectRef PowerUpsParent;
  ComponentRef<::SuperBoot> SuperBoot;

  // Scenery.
  std::vector<TemplateRef> cubes;
  ObjectRef BackgroundParent;

 private:
  bool CurrentMode() const;
  int CurrentLevel() const { return CurrentMode() ? hardLevel : easyLevel; }
  void CopyLevels();
  void SetModeProfile();
  void WallPaddings(int minLvl, int maxLvl, float padding, int wallCount);
  void LayoutBuild();
  void CreateWallsInIndexOfLevel();
  int CreateRandomWall();

  // One draw of the placement rule shared by stars, power-ups and the super boot.
  Vec3 RandomPlacement();
  void CreatePowerUps();
  void CreateSuperBoot();
  void SuperBootReset();
  void bonusLevelEvents();
  void SetMusic(float pitch, float volume);
  // The floor's colour cycling on (bonus) or off, when the floor has it.
  void SetFloorCycling(bool on);

  void CreateBackground();
  // One depth layer (1, 2 or 3) of 100 cubes under `parent`.
  void CreateCubes(int layer, GameObject* parent);

  float _distance = 0;  // D, the level length: the end wall's z
  std::vector<ObjectRef> _wallsOnFloor;
  bool _mapCreated = false;  // a createMap() has run (there is a build to clear)
  // The weighted pool as blocks in template order: block k holds template
  // _wallsInLevel[k] and ends at pool position _wallsInLevelEnds[k]; the pool's
  // length, the sum of the weights, is _wallsInLevelCount.
  std::vector<int> _wallsInLevel;
  std::vector<int> _wallsInLevelEnds;
  int _wallsInLevelCount = 0;
  // One countdown per entry of PowerUps, made at the first normal build.
  std::vector<int> _powerUpCounter;
  bool _powerUpCounterMade = false;
};
