// The run as the player sees it in the shipped Game scene: the character and
// the camera drawn smoothly at any frame rate, teleports drawn at once, lane
// steps seen as slides, a death's shake around the character, and long frames
// that play as several short ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/random_source.h"
#include "game/presentation/camera_controller.h"
#include "platform/time.h"
#include "support/content_world.h"

using content_test::ContentWorld;
using content_test::Swipe;

namespace {

engine::DrawnPose drawn(ContentWorld& w, GameObject& o) {
  return w->drawn_motion().drawn_world(o.transform());
}

// The spread of the advances between samples against their mean, in percent.
float variation(const std::vector<float>& z) {
  std::vector<float> d;
  for (size_t i = 1; i < z.size(); ++i) d.push_back(z[i] - z[i - 1]);
  float mean = 0, sq = 0;
  for (float x : d) mean += x;
  mean /= float(d.size());
  for (float x : d) sq += (x - mean) * (x - mean);
  return std::sqrt(sq / float(d.size())) / mean * 100;
}

// Easy level 1 with its walls taken away, running.
void start_clear_run(ContentWorld& w) {
  ASSERT_TRUE(w.load());
  w.step();
  w.clear_level();
  w.click("/Canvas/StartUI/StartButton");
}

class DrawnRun : public ::testing::TestWithParam<float> {};

// Stepped, the character stands still one frame in six at 60 Hz; drawn, it and
// the camera following it advance evenly in every frame.
TEST_P(DrawnRun, TheCharacterAndTheCameraAdvanceEvenly) {
  ContentWorld w;
  w.set_frame_dt(GetParam());
  start_clear_run(w);
  w.step_seconds(0.3f);  // the camera has caught up with the running character
  GameObject& camera = w.find("/Main Camera");
  std::vector<float> body, character, eye;
  for (float t = 0; t < 1.0f; t += GetParam()) {
    w.step();
    body.push_back(w.player_pos().z);
    character.push_back(drawn(w, w.player()).position.z);
    eye.push_back(drawn(w, camera).position.z);
  }
  EXPECT_GT(variation(body), 30.0f);
  EXPECT_LT(variation(character), 0.5f);
  EXPECT_LT(variation(eye), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, DrawnRun,
                         ::testing::Values(1 / 60.0f, 1 / 75.0f, 1 / 120.0f, 1 / 144.0f),
                         [](const auto& test) {
                           return "fps" + std::to_string(int(std::lround(1 / test.param)));
                         });

// A respawn is drawn at the start at once, not swept back along the track; a
// lane step is drawn as a slide of at most 80 ms while the body stands in its
// new lane at once.
TEST(DrawnRun, ARespawnIsDrawnAtOnceAndALaneStepSlides) {
  ContentWorld w;
  start_clear_run(w);
  w.step_seconds(0.5f);

  w.swipe(Swipe::Left);  // the step lands in the swipe's second frame
  const float lane = w.player_pos().x;
  EXPECT_FLOAT_EQ(lane, -2.5f);
  const float seen = drawn(w, w.player()).position.x;
  EXPECT_GT(seen, lane);  // still on its way over
  EXPECT_LT(seen, -0.5f);
  w.step_seconds(0.08f);
  EXPECT_FLOAT_EQ(drawn(w, w.player()).position.x, lane);

  w.step_seconds(0.3f);
  ASSERT_GT(w.player_pos().z, 20);
  w.pc().ReSpawn();  // as the respawn timer runs it: between steps
  for (int i = 0; i < 4; ++i) {
    const Vec3 at = w.player_pos(), seen_at = drawn(w, w.player()).position;
    EXPECT_NEAR(seen_at.z, at.z, 1e-4f) << "frame " << i;
    EXPECT_NEAR(seen_at.x, at.x, 1e-4f) << "frame " << i;
    w.step();
  }
}

// Through a whole death, from the hit to the respawn, the shaking camera stays
// near the point it follows (it used to fly back to where it stood at the
// level's start); drawn, it stays there too.
TEST(DeathCamera, TheShakeStaysAroundTheFollowedPoint) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  w.click("/Canvas/StartUI/StartButton");
  for (int i = 0; i < 60 * 10 && !GameController::IsGameOver; ++i) w.step();
  ASSERT_TRUE(GameController::IsGameOver) << "the first wall of level 1 stops a character that does nothing";
  ASSERT_GT(w.player_pos().z, 50);
  GameObject& camera = w.find("/Main Camera");
  const Vec3 offset = w.get<CameraController>("/Main Camera").offset;
  bool shook = false;
  for (;;) {
    w.step();
    if (!GameController::IsGameOver) break;  // respawned at the start: the camera eases after it
    shook = shook || CameraController::Shaketrue;
    const Vec3 follow = w.player_pos() + offset;
    EXPECT_LT(distance(camera.transform().position(), follow), 3.0f) << "at " << game_time::time();
    EXPECT_LT(distance(drawn(w, camera).position, follow), 3.0f) << "at " << game_time::time();
  }
  EXPECT_TRUE(shook);
}

// A frame that holds three physics steps moves the character as three frames
// of one step do, through a hazard that pulls or launches it.
// A hazard placed `across` units sideways, so its part that acts stands in the
// character's lane.
struct PlacedHazard {
  const char* path;
  float across;
};

void PrintTo(const PlacedHazard& h, std::ostream* os) { *os << h.path << " " << h.across << " units across"; }

class LongFrames : public ::testing::TestWithParam<PlacedHazard> {};

std::vector<Vec3> run_through(const PlacedHazard& hazard, float dt, float seconds, float* fastest) {
  ContentWorld w;
  w.set_frame_dt(dt);
  EXPECT_TRUE(w.load());
  w.step();
  w.clear_level();
  engine::seed_random(77);
  scene::instantiate(TemplateRef{hazard.path}, {hazard.across, 0, 30}, Quat{});
  w.click("/Canvas/StartUI/StartButton");
  std::vector<Vec3> at;
  *fastest = 0;
  for (int i = 0; float(i) * dt < seconds; ++i) {
    const Vec3 before = w.player_pos();
    const float speed = w.pc().PlayerSpeed;
    w.step();
    at.push_back(w.player_pos());
    *fastest = std::max(*fastest, at.back().z - before.z - std::max(speed, w.pc().PlayerSpeed) * dt);
  }
  return at;
}

TEST_P(LongFrames, AFrameOfThreeStepsPlaysAsThreeFramesOfOne) {
  float over_short = 0, over_long = 0;
  const std::vector<Vec3> one = run_through(GetParam(), 0.02f, 2.4f, &over_short);
  const std::vector<Vec3> three = run_through(GetParam(), 0.06f, 2.4f, &over_long);
  ASSERT_GT(one.back().z, 40);  // the character ran through the hazard's stretch
  // ... and the hazard acted on it: it pulled it back or threw it up.
  bool acted = false;
  for (size_t i = 1; i < one.size(); ++i) acted = acted || one[i].z < one[i - 1].z || one[i].y > 2;
  EXPECT_TRUE(acted);
  for (size_t i = 0; i * 3 + 2 < one.size() && i < three.size(); ++i) {
    const Vec3 a = one[i * 3 + 2], b = three[i];
    EXPECT_NEAR(a.z, b.z, 0.05f) << "at " << 0.06 * double(i + 1) << " s";
    EXPECT_NEAR(a.y, b.y, 0.05f) << "at " << 0.06 * double(i + 1) << " s";
  }
  EXPECT_LT(over_long, 0.5f);  // no frame carries it further than its speed allows
}

INSTANTIATE_TEST_SUITE_P(Hazards, LongFrames,
                         ::testing::Values(PlacedHazard{"prefabs/hazards/easy_beam_alley.json", 0},
                                           // the launch pad of lane 0 under the home lane
                                           PlacedHazard{"prefabs/hazards/easy_riser_launch.json", 2}),
                         [](const auto& test) {
                           std::string name = test.param.path;
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
