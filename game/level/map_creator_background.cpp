// The level's scenery: 300 cubes of random size floating in three depth layers
// around the floor, shifted against the character's lane steps.

#include <algorithm>

#include "game/level/map_creator.h"
#include "platform/random.h"
#include "platform/scene.h"

std::vector<ObjectRef> MapCreator::_cubesOnBackground;
int MapCreator::_cubesOnBackgroundCount = 0;

namespace {

// A sideways or vertical position: layer x an integer in [-1000, 999], pushed out
// by half the size where the cube would straddle the plane through 0.
float off_axis(int layer, float size) {
  float v = static_cast<float>(rng::range_int(-1000, 1000) * layer);
  const float half = size * 0.5f;
  if (-half < v && v < half) v += v < 0 ? -half : half;
  return v;
}

}  // namespace

void MapCreator::CreateBackground() {
  _cubesOnBackgroundCount = 0;
  GameObject* holder = scene::create_object("BackgroundParent");
  BackgroundParent = holder;
  CreateCubes(1, holder);
  CreateCubes(2, holder);
  CreateCubes(3, holder);
}

void MapCreator::CreateCubes(int layer, GameObject* parent) {
  const float fl = static_cast<float>(layer);
  for (int i = 0; i < 100; ++i) {
    // The order of the draws is part of the level: size, depth, x, y.
    const float s = static_cast<float>(rng::range_int(1, 300 * layer));
    const float z0 = rng::range_float(0, 4 * _distance * fl);
    const float x = off_axis(layer, s);
    const float y = off_axis(layer, s);
    if (cubes.empty() || _cubesOnBackgroundCount >= static_cast<int>(_cubesOnBackground.size())) continue;
    GameObject* cube = scene::instantiate(cubes[0], Vec3{x, y, z0 + fl * s}, Quat::identity(), parent);
    _cubesOnBackground[static_cast<size_t>(_cubesOnBackgroundCount)] = cube;
    cube->transform().set_local_scale({s, s, s});
    ++_cubesOnBackgroundCount;
  }
}

void MapCreator::MoveBackgroundCubes(Vec3 pos) {
  const int n = std::min(_cubesOnBackgroundCount, static_cast<int>(_cubesOnBackground.size()));
  for (int i = 0; i < n; ++i)
    if (GameObject* cube = _cubesOnBackground[static_cast<size_t>(i)].get()) {
      Transform& t = cube->transform();
      t.set_position(t.position() + pos * 2.0f);
    }
}
