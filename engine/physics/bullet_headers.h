#pragma once
// Bullet's headers, for the files that use Bullet directly.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
