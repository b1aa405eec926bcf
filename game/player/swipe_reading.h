#pragma once
// What one movement of the finger reads as against the swipe anchor: up or down
// once it is further than the threshold from the anchor, left or right once it
// is further than a third of it (both strictly). A vertical swipe moves the
// anchor to the finger before the horizontal sign is taken, so a diagonal that
// passes both thresholds reads as up or down plus right (the sign of zero is +1).

#include "platform/math.h"

struct SwipeReading {
  float directionY = 0;  // +1 up, -1 down, 0 no vertical swipe
  float directionX = 0;  // +1 right, -1 left, 0 no horizontal swipe
  Vec3 anchor{};         // the anchor after the reading: on the finger once a swipe is read
};

// Screen pixels, y up, z 0; `threshold` is the vertical one.
SwipeReading ReadSwipe(Vec3 anchor, Vec3 finger, float threshold);
