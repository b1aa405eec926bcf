#pragma once
// Bullet's headers, for the files that use Bullet directly. Include this first.
//
// Bullet includes <math.h>, which in C++20 puts std::lerp into the global
// namespace, where platform/math.h defines its own float lerp. Files that use
// Bullet do not call lerp: ours is renamed while platform/math.h is read, after
// the standard headers it needs have been seen.

#include <algorithm>
#include <cmath>
#include <math.h>
#define lerp gr_platform_lerp
#include "platform/math.h"
#undef lerp

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
