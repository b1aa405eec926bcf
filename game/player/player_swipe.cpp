// The swipe controls: one finger, an anchor that follows recognised swipes, at
// most one action per touch, the vertical reading before the horizontal one.

#include "game/player/player_controller.h"
#include "game/player/swipe_reading.h"
#include "game/ui/comfort_settings.h"
#include "platform/input.h"
#include "platform/time.h"

namespace {
// How long a lane step is seen sliding: over within a few frames.
constexpr float kLaneSlideSeconds = 0.08f;
}  // namespace

void PlayerController::MobileController() { Swipe(jumpForce, 1); }

void PlayerController::MobileControllerEasyMode() { Swipe(jumpForce * 1.3f, 2); }

void PlayerController::Swipe(float jumpImpulse, float step) {
  RecogniseSwipe();
  // Between reading and acting: the swipe that a hint asks for is seen by the
  // hint and carried out too.
  TutorialControl();
  ActOnSwipe(jumpImpulse, step);
}

void PlayerController::RecogniseSwipe() {
  _swipeDirectionY = 0;
  _swipeDirectionX = 0;
  if (input::touch_count() == 0) return;

  const Touch touch = input::get_touch(0);
  const Vec3 p{touch.position.x, touch.position.y, 0};
  switch (touch.phase) {
    case TouchPhase::Began:
      _touchBeganPos = p;
      break;
    case TouchPhase::Moved: {
      const SwipeReading r = ReadSwipe(_touchBeganPos, p, _jumpTouchDistance);
      _touchBeganPos = r.anchor;
      _swipeDirectionY = r.directionY;
      _swipeDirectionX = r.directionX;
      // A recognised swipe waits until its own action runs.
      if (r.directionY > 0) _swipeUp = true;
      if (r.directionY < 0) _swipeDown = true;
      if (r.directionX > 0) _swipeRight = true;
      if (r.directionX < 0) _swipeLeft = true;
      break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      Reset();
      _isDraging = false;
      break;
    case TouchPhase::Stationary:
      break;
  }
}

void PlayerController::ActOnSwipe(float jumpImpulse, float step) {
  if (_swipeDirectionY == 0 && _swipeDirectionX == 0) return;

  // The first reading that applies chooses the action; the action runs only
  // while its swipe waits, the touch has made no action yet and the tutorial
  // does not hold it back.
  const auto acted = [this] {
    _swipeDirectionY = 0;
    _swipeDirectionX = 0;
    _isDraging = true;
  };
  const auto step_aside = [&](float side, bool& swipe) {
    PlaySound("Swipe");
    StepTo(transform().position() + Vec3{side * step, 0, 0});
    MapCreator::MoveBackgroundCubes({-side, 0, 0});
    acted();
    swipe = false;
  };

  if (_swipeDirectionY > 0 && _isOnFloor) {
    if (!_swipeUp || _isDraging || _constrainU) return;
    if (_rb) {
      _rb->add_force({0, jumpImpulse, 0}, ForceMode::Impulse);
      _rb->add_force({0, 0, FwForce}, ForceMode::Impulse);
    }
    _isOnFloor = false;
    if (_animCont) _animCont->set_trigger(Jump);
    PlaySound("Jump");
    CreateSmoke();
    acted();
    _swipeUp = false;
  } else if (_swipeDirectionY < 0 && curStretch > maxStretch * 0.5f) {
    if (!_swipeDown || _isDraging || _constrainD) return;
    curStretch = 0.45f;
    acted();
    _swipeDown = false;
  } else if (_swipeDirectionX > 0 && _isRightable) {
    if (!_swipeRight || _isDraging || _constrainR) return;
    step_aside(1, _swipeRight);
  } else if (_swipeDirectionX < 0 && _isLeftable) {
    if (!_swipeLeft || _isDraging || _constrainL) return;
    step_aside(-1, _swipeLeft);
  }
}

void PlayerController::StepTo(Vec3 target) {
  // The step runs in increments of horizontalSpeed x frame time until it stands
  // on the target, all inside this frame; nothing sees the positions in between,
  // so the character is set on the target directly (also at a zero frame time).
  // The eye sees it slide there: only its drawing eases after it (unless the
  // player asked for less motion: then it is drawn on the target at once).
  const Vec3 from = transform().position();
  transform().set_position(target);
  if (!comfort::reduce_motion()) drawing::slide_from(transform(), from - target, kLaneSlideSeconds);
}
