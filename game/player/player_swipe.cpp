// The swipe controls: one finger, an anchor that follows recognised swipes, at
// most one action per touch, the vertical reading before the horizontal one.

#include "game/player/player_controller.h"
#include "game/ui/comfort_settings.h"
#include "platform/input.h"
#include "platform/time.h"

namespace {
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }
// How long a lane step is seen sliding: over within a few frames.
constexpr float kLaneSlideSeconds = 0.08f;
}  // namespace

void PlayerController::MobileController() { Swipe(jumpForce, 1); }

void PlayerController::MobileControllerEasyMode() { Swipe(jumpForce * 1.3f, 2); }

void PlayerController::Swipe(float jumpImpulse, float step) {
  _swipeDirectionY = 0;
  _swipeDirectionX = 0;

  if (input::touch_count() > 0) {
    const Touch touch = input::get_touch(0);
    const Vec3 p{touch.position.x, touch.position.y, 0};
    if (touch.phase == TouchPhase::Began) {
      _touchBeganPos = p;
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      Reset();
    }
    if (touch.phase == TouchPhase::Moved) {
      const float dy = std::fabs(p.y - _touchBeganPos.y);
      const float dx = std::fabs(p.x - _touchBeganPos.x);
      if (dy > _jumpTouchDistance) {
        _swipeDirectionY = sign(p.y - _touchBeganPos.y);
        _touchBeganPos = p;
        if (_swipeDirectionY > 0)
          _swipeUp = true;
        else
          _swipeDown = true;
      }
      // dx was measured before the vertical test moved the anchor; the sign is
      // taken against the anchor as it is now.
      if (dx > _jumpTouchDistance / 3) {
        _swipeDirectionX = sign(p.x - _touchBeganPos.x);
        _touchBeganPos = p;
        if (_swipeDirectionX > 0)
          _swipeRight = true;
        else
          _swipeLeft = true;
      }
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) _isDraging = false;
  }

  TutorialControl();

  if (_swipeDirectionY == 0 && _swipeDirectionX == 0) return;

  if (_swipeDirectionY > 0 && _isOnFloor) {
    if (!_swipeUp || _isDraging || _constrainU) return;
    if (_rb) {
      _rb->add_force({0, jumpImpulse, 0}, ForceMode::Impulse);
      _rb->add_force({0, 0, FwForce}, ForceMode::Impulse);
    }
    _isOnFloor = false;
    if (_animCont) _animCont->set_trigger(Jump);
    PlaySound("Jump");
    _swipeDirectionY = 0;
    _swipeDirectionX = 0;
    CreateSmoke();
    _isDraging = true;
    _swipeUp = false;
  } else if (_swipeDirectionY < 0 && curStretch > maxStretch * 0.5f) {
    if (!_swipeDown || _isDraging || _constrainD) return;
    _swipeDirectionY = 0;
    _swipeDirectionX = 0;
    curStretch = 0.45f;
    _swipeDown = false;
    _isDraging = true;
  } else if (_swipeDirectionX > 0 && _isRightable) {
    if (!_swipeRight || _isDraging || _constrainR) return;
    PlaySound("Swipe");
    StepTo(transform().position() + Vec3{step, 0, 0});
    MapCreator::MoveBackgroundCubes({-1, 0, 0});
    _swipeDirectionY = 0;
    _swipeDirectionX = 0;
    _swipeRight = false;
    _isDraging = true;
  } else if (_swipeDirectionX < 0 && _isLeftable && _swipeLeft && !_isDraging && !_constrainL) {
    PlaySound("Swipe");
    StepTo(transform().position() + Vec3{-step, 0, 0});
    MapCreator::MoveBackgroundCubes({1, 0, 0});
    _swipeDirectionY = 0;
    _swipeDirectionX = 0;
    _swipeLeft = false;
    _isDraging = true;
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
