/*
 * Turns one finger position into swipe directions, keeping no state between calls.
 */
#include "game/player/swipe_reading.h"

#include <cmath>

namespace {
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }
}  // namespace

SwipeReading ReadSwipe(Vec3 anchor, Vec3 finger, float threshold) {
  SwipeReading r;
  r.anchor = anchor;
  // Both distances against the anchor as the movement found it.
  const float dy = std::fabs(finger.y - anchor.y);
  const float dx = std::fabs(finger.x - anchor.x);
  if (dy > threshold) {
    r.directionY = sign(finger.y - r.anchor.y);
    r.anchor = finger;
  }
  if (dx > threshold / 3) {
    // With threshold 90, a move of (-40, 100) passes 30 sideways and reads right, the anchor
    // already being on the finger.
    r.directionX = sign(finger.x - r.anchor.x);
    r.anchor = finger;
  }
  return r;
}
