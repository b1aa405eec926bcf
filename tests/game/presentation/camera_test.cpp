// The camera rig: easing after the character each physics step, the shake, and
// the turn toward the character.

#include <gtest/gtest.h>

#include "game/presentation/camera_controller.h"
#include "support/test_world.h"

namespace {

class Camera : public ::testing::Test {
 protected:
  Camera() : w(0.02f) {}  // one physics step per frame
  void SetUp() override {
    rig = w.object("Rig");
    rig->transform().set_position({0, 0, 100});
    cam = w.object("Main Camera", rig);
    cam->transform().set_local_position({0, 6, -10});
    target = w.object("Player");
    cc = w.add<CameraController>(cam);
  }
  Vec3 local() { return cam->transform().local_position(); }
  TestWorld w;
  GameObject *rig = nullptr, *cam = nullptr, *target = nullptr;
  CameraController* cc = nullptr;
};

TEST_F(Camera, ClosesAFifthOfTheDistanceToTheOffsetPointEachStep) {
  cc->objectToFollow = target;
  cc->offset = {0, 5, -10};
  target->transform().set_position({0, 0, 50});
  const Vec3 start = cam->transform().position();  // (0, 6, 90)
  const Vec3 goal{0, 5, 40};
  w.step();
  const Vec3 one = cam->transform().position();
  EXPECT_NEAR(distance(one, lerp(start, goal, 0.2f)), 0, 1e-4);
  w.step();
  EXPECT_NEAR(distance(cam->transform().position(), lerp(one, goal, 0.2f)), 0, 1e-4);

  // The offset is along the world axes: a turned character is not orbited.
  target->transform().set_rotation(Quat::euler(0, 180, 0));
  w.step(200);
  EXPECT_NEAR(distance(cam->transform().position(), goal), 0, 1e-3);
}

TEST_F(Camera, DoesNotFollowWithoutATarget) {
  const Vec3 p = cam->transform().position();
  w.step(5);
  EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(Camera, AShakeWithNoDurationOnlyPutsTheCameraBack) {
  w.step();  // start: the original place is taken
  cam->transform().set_local_position({1, 1, 1});
  CameraController::Shakecamera();
  w.step();
  EXPECT_EQ(local(), (Vec3{0, 6, -10}));
  EXPECT_FALSE(CameraController::Shaketrue);
}

TEST_F(Camera, AShakeJoltsAroundTheStartPlaceForItsDurationThenSettlesThere) {
  cc->shakeDuration = 0.5f;
  w.step();
  CameraController::Shakecamera();
  w.step();
  EXPECT_NE(local(), (Vec3{0, 6, -10}));
  EXPECT_NEAR(distance(local(), {0, 6, -10}), 0, 0.7f * 0.06f + 1e-4);  // a frame's pull toward a jolt
  w.step(23);
  EXPECT_TRUE(CameraController::Shaketrue);
  w.step(2);
  EXPECT_FALSE(CameraController::Shaketrue);
  EXPECT_EQ(local(), (Vec3{0, 6, -10}));
  EXPECT_FLOAT_EQ(cc->shakeDuration, 0.5f);
}

TEST_F(Camera, AShakeClearedEarlyLeavesItsRemainderForTheNextOne) {
  cc->shakeDuration = 0.5f;
  w.step();
  CameraController::Shakecamera();
  w.step(10);
  CameraController::Shaketrue = false;  // a respawn
  w.step();
  EXPECT_NEAR(cc->shakeDuration, 0.3f, 1e-4);
  EXPECT_NE(local(), (Vec3{0, 6, -10}));
  CameraController::Shakecamera();
  w.step(15);
  EXPECT_TRUE(CameraController::Shaketrue);
  w.step(2);
  EXPECT_FALSE(CameraController::Shaketrue);
}

TEST_F(Camera, LookAtTargetTurnsTowardThePointThreeUnitsPastTheCharacter) {
  cc->lookSpeed = 1000;  // the whole way in one call
  w.step();              // a frame time for the call; the camera stands at (0, 6, 90)
  auto look_from_camera_at = [&](Vec3 p) {
    target->transform().set_position(p);
    cc->objectToFollow = target;
    cc->LookAtTarget();
    cc->objectToFollow = ObjectRef();
    return cam->transform().forward();
  };
  EXPECT_NEAR(distance(look_from_camera_at({0, 6, 107}), Vec3{0, 0, 1}), 0, 1e-4);
  EXPECT_NEAR(distance(look_from_camera_at({10, 6, 87}), Vec3{1, 0, 0}), 0, 1e-4);
  EXPECT_NEAR(cam->transform().rotation().to_euler().z, 0, 1e-3);  // world up stays up
  // Straight up there is no rotation with world up as up: the camera stays turned as it was.
  EXPECT_NEAR(distance(look_from_camera_at({0, 16, 87}), Vec3{1, 0, 0}), 0, 1e-4);
}

}  // namespace
