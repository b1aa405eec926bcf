// The level generator's pickups: runs of stars, the power-ups on their
// countdowns, the super boot on one build in three, and the bonus level's
// changes. The draws of the random source, and their order, are part of each
// algorithm: the same seed builds the same level.

#include <cmath>

#include "game/level/map_creator.h"
#include "game/pickups/power_up.h"
#include "game/player/player_controller.h"
#include "game/progression/saturating.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/scene.h"

Vec3 MapCreator::RandomPlacement() {
  // The lane. Easy mode folds the two lanes between its three onto their
  // neighbours, so its outer lanes come up twice as often as the middle one.
  const int lane = rng::range_int(starMinXPos, starMaxXPos);
  float x = starPosExtra + static_cast<float>(lane);
  if (floorLength == 5) {
    if (x == -1.5f) x = -2.5f;
    if (x == 0.5f) x = 1.5f;
  }
  // The height: on the floor or a jump up.
  const float y = starMaxHeight * static_cast<float>(rng::range_int(0, 2)) + 0.5f;
  // The forward position, never exactly at a wall's slot or the floor's start.
  const float p = addWallsPadding;
  const float r = std::trunc(rng::range_float(0, _distance - p));
  const float z = std::fmod(r, p) == 0 ? r + 3 : r;
  return {x, y, z};
}

void MapCreator::CreateStars() {
  StarsParent = scene::create_object("StarsParent");
  if (StarsCount <= 0) return;
  int placed = 0;
  while (placed < StarsCount) {
    const Vec3 at = RandomPlacement();
    int n = rng::range_int(0, maksSerialCount);
    // Near the total only single stars, so the level gets exactly StarsCount.
    // Run lengths capped below 2 could only draw 0 and would never finish the
    // level: they give single stars.
    if (placed + n >= StarsCount - 1 || maksSerialCount < 2) n = 1;
    if (Star)
      for (int k = 0; k < n; ++k) {
        const float f = static_cast<float>(k);
        scene::instantiate(Star, at + Vec3{0.01f * f, 0.01f * f, 3 * f}, Quat::identity(), StarsParent.get());
      }
    placed += n;
  }
}

void MapCreator::CreatePowerUps() {
  auto max_countdown = [&](size_t i) {
    GameObject* root = PowerUps[i].root();
    const PowerUp* p = root ? root->get_component<PowerUp>() : nullptr;
    return p ? p->maksLevel : 0;
  };
  if (!_powerUpCounterMade) {
    _powerUpCounter.clear();
    for (size_t i = 0; i < PowerUps.size(); ++i)
      _powerUpCounter.push_back(rng::range_int(0, saturating_add(max_countdown(i), 1)));
    _powerUpCounterMade = true;
  }
  for (size_t i = 0; i < PowerUps.size() && i < _powerUpCounter.size(); ++i) {
    if (_powerUpCounter[i] > 0) {
      --_powerUpCounter[i];
      continue;
    }
    if (!PowerUpsParent) PowerUpsParent = scene::create_object("PowerUpsParent");
    _powerUpCounter[i] = rng::range_int(0, saturating_add(max_countdown(i), 1));
    const Vec3 at = RandomPlacement();
    // The template's own height lifts the pickup over the placement.
    GameObject* root = PowerUps[i].root();
    const float h = root ? root->transform().local_position().y : 0;
    scene::instantiate(PowerUps[i], at + Vec3{0, h, 0}, Quat::identity(), PowerUpsParent.get());
  }
}

void MapCreator::CreateSuperBoot() {
  const int s = rng::range_int(1, 4);
  SuperBootReset();
  if (s != 2) return;
  const Vec3 at = RandomPlacement();
  if (SuperBoot) SuperBoot->transform().set_position(at);
}

void MapCreator::SuperBootReset() {
  if (SuperBoot) SuperBoot->transform().set_position({0, 0, -50});
}

void MapCreator::bonusLevelEvents() {
  SetMusic(1.25f, 0.09f);
  SetFloorCycling(true);
  if (player)
    if (auto* pc = player->get_component<PlayerController>()) pc->PlayerSpeed *= 2;
  StarsCount = 300;
}

void MapCreator::SetMusic(float pitch, float volume) {
  if (!cameraThemeC) return;
  if (auto* music = cameraThemeC->get_component<AudioSource>()) {
    music->set_pitch(pitch);
    music->set_volume(volume);
  }
}

void MapCreator::SetFloorCycling(bool on) {
  // The floor's colour cycler is found by its type name, so the level does not
  // depend on the ambience; a floor without one simply keeps its colour.
  if (!floor) return;
  if (Component* cycler = floor->get_component("ColorChanger"))
    cycler->call_method(on ? "setColorFlag" : "setNonColorFlag");
}
