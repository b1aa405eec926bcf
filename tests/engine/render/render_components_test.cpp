// The render components' own logic, headless: material colour, trail ageing,
// particle bursts and loops, and what they reflect for scenes and dumps.

#include <set>
#include <string>

#include "engine/core/field_visitor.h"
#include "engine/core/random_source.h"
#include "platform/random.h"
#include "platform/time.h"
#include "render_fixture.h"
#include "support/name_collector.h"

namespace engine {
namespace {

using RenderComponents = RenderWorldTest;

// Only "_Color" reaches the renderer's colour. Setting another property by name leaves the colour
// as it was, and both overloads, with and without a name, share the one value.
TEST_F(RenderComponents, MaterialColourIsTheUnderscoreColorPropertyOnly) {
  auto* r = add<MeshRenderer>(object("Wall"));
  EXPECT_EQ(r->get_color("_Color"), (Color{1, 1, 1, 1}));
  r->set_color("_Color", {0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(r->get_color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  r->set_color("_EmissionColor", {1, 0, 0, 1});
  EXPECT_EQ(r->get_color("_Color"), (Color{0.5f, 0.5f, 0.5f, 1}));
  // The colour is grey by now, so the white read here is a fixed answer for an unsupported name,
  // not the main colour passed on.
  EXPECT_EQ(r->get_color("_EmissionColor"), (Color{1, 1, 1, 1}));
  r->set_color(Color{0, 1, 0, 1});
  EXPECT_EQ(r->get_color("_Color"), (Color{0, 1, 0, 1}));
}

TEST_F(RenderComponents, TrailKeepsPointsYoungerThanItsTimeAndStopsWhenNotEmitting) {
  GameObject* o = object("Comet");
  auto* t = add<TrailRenderer>(o);
  t->time = 0.55f;  // keeps points up to 0.5 s old, clear of float rounding
  t->min_vertex_distance = 0.5f;
  // 1 unit per 0.1 s frame.
  for (int i = 0; i < 10; ++i) {
    // The move comes before the step, so the ten frames see the object at z = 0 to 9, each move
    // well over the 0.5 minimum distance.
    o->transform().set_position({0, 0, float(i)});
    frames(1, 0.1f);
  }
  ASSERT_FALSE(t->points().empty());
  for (const auto& p : t->points()) EXPECT_LE(t->age_of(p), 0.55f);
  // The point laid at z = 4 is five frames old, 0.5 s, and stays. The one at z = 3 is 0.6 s old
  // and is gone, which leaves z = 4 to 9.
  EXPECT_EQ(t->points().size(), 6u);  // ages 0, 0.1, ... 0.5
  EXPECT_EQ(t->points().back().position, (Vec3{0, 0, 9}));
  // Oldest first.
  for (size_t i = 1; i < t->points().size(); ++i)
    EXPECT_GT(t->age_of(t->points()[i - 1]), t->age_of(t->points()[i]));

  // Standing still adds nothing (closer than min_vertex_distance).
  frames(1, 0.1f);
  // The z = 4 point reaches 0.6 s and drops out while nothing is added: 6 - 1 = 5.
  EXPECT_EQ(t->points().size(), 5u);

  t->emitting = false;
  // A jump of 11 units is far past the minimum distance, so only the emitting flag can keep a new
  // point out.
  o->transform().set_position({0, 0, 20});
  frames(1, 0.1f);
  EXPECT_EQ(t->points().back().position, (Vec3{0, 0, 9}));
  // The newest point is 0.2 s old here. Six more frames make it 0.8 s, past the 0.55 s limit, so a
  // trail that has stopped emitting still ages away.
  frames(6, 0.1f);
  EXPECT_TRUE(t->points().empty());

  t->emitting = true;
  // The object has not moved since the jump, but an empty trail has no last point to measure from,
  // so one is laid at once.
  frames(1, 0.1f);
  EXPECT_EQ(t->points().size(), 1u);
  t->clear();
  EXPECT_TRUE(t->points().empty());
}

TEST_F(RenderComponents, TrailStandsStillWhileGameTimeIsStopped) {
  GameObject* o = object("Comet");
  auto* t = add<TrailRenderer>(o);
  frames(1);
  ASSERT_EQ(t->points().size(), 1u);
  game_time::set_time_scale(0);
  frames(30);
  // Thirty frames are stepped, yet the age must be exactly 0: ageing follows scaled time, not the
  // step passed in.
  EXPECT_EQ(t->age_of(t->points()[0]), 0);
}

TEST_F(RenderComponents, BurstEmitsAtOnceFromTheObjectAtItsSpeedAndDiesOut) {
  auto* ps = add<ParticleSystem>(object("Sparks", {1, 2, 3}));
  ps->burst = 25;
  ps->speed = 4;
  ps->lifetime = 0.5f;
  ps->duration = 0.2f;
  EXPECT_FALSE(ps->is_playing());
  ps->play();
  EXPECT_TRUE(ps->is_playing());
  // No frame has run yet. The burst is made inside play(), which is why the particles below are
  // still exactly at the object's position.
  ASSERT_EQ(ps->particles().size(), 25u);
  std::set<float> xs;
  for (const auto& p : ps->particles()) {
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(p.velocity.length(), 4, 1e-4);
    xs.insert(p.velocity.x);
  }
  EXPECT_GT(xs.size(), 20u) << "directions are spread, not one";
  frames(15, 0.02f);  // 0.3 s: past the duration, particles still alive
  EXPECT_EQ(ps->particles().size(), 25u);
  // Playing outlasts the duration for as long as particles live. stop() differs: it ends playing
  // at once, even with live particles left.
  EXPECT_TRUE(ps->is_playing());
  frames(15, 0.02f);  // 0.6 s: past their lifetime
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->is_playing());
}

TEST_F(RenderComponents, GravityPullsParticlesDown) {
  auto* ps = add<ParticleSystem>(object("Drops"));
  ps->burst = 5;
  // With no starting speed, the velocity checked below comes from gravity alone. A positive
  // gravity pulls towards -y.
  ps->speed = 0;
  ps->gravity = 10;
  ps->lifetime = 5;
  ps->play();
  frames(10, 0.1f);
  for (const auto& p : ps->particles()) {
    // Ten steps of 0.1 s at 10 units/s² give -10. The fall is -4.5 or -5.5 depending on whether
    // position or velocity is stepped first, and the -4 bound admits both.
    EXPECT_NEAR(p.velocity.y, -10, 1e-3);
    EXPECT_LT(p.position.y, -4);
  }
}

TEST_F(RenderComponents, LoopingEmitsByRateUntilStoppedAndClearRemovesTheRest) {
  auto* ps = add<ParticleSystem>(object("Fountain"));
  ps->looping = true;
  // No burst and a lifetime longer than the test make the particle count equal to what the rate
  // has emitted.
  ps->burst = 0;
  ps->rate = 20;
  ps->lifetime = 10;
  ps->duration = 1;
  ps->play();
  frames(100, 0.02f);  // 2 s: looping carries on past the duration
  // 20 per second over 2 s is 40. A 0.02 s frame earns only 0.4 of a particle, so the fraction has
  // to carry over between frames or none would ever appear.
  EXPECT_NEAR(double(ps->particles().size()), 40, 1);
  EXPECT_TRUE(ps->is_playing());

  ps->stop();
  EXPECT_FALSE(ps->is_playing());
  size_t live = ps->particles().size();
  frames(50, 0.02f);
  EXPECT_EQ(ps->particles().size(), live) << "stop keeps live particles, adds none";

  ps->clear();
  EXPECT_TRUE(ps->particles().empty());
}

TEST_F(RenderComponents, LoopingBurstRepeatsEveryCycle) {
  auto* ps = add<ParticleSystem>(object("Pulse"));
  ps->looping = true;
  ps->burst = 10;
  ps->duration = 0.5f;
  ps->lifetime = 10;
  ps->play();
  frames(60, 0.02f);  // 1.2 s: the first burst and cycles at 0.5 and 1 s
  // Three bursts of 10. The exact count also relies on the default rate adding nothing, and 1.2 s
  // lies well clear of the cycle edges at 1 and 1.5 s.
  EXPECT_EQ(ps->particles().size(), 30u);
}

TEST_F(RenderComponents, PlayOnAwakeStartsWhenTheObjectIsActivated) {
  GameObject* o = object("Ambient");
  // Deactivated before the component is added, so the fields below are in place when activation
  // starts the effect.
  o->set_active(false);
  auto* ps = add<ParticleSystem>(o);
  ps->play_on_awake = true;
  ps->burst = 3;
  EXPECT_FALSE(ps->is_playing());
  o->set_active(true);
  EXPECT_TRUE(ps->is_playing());
  EXPECT_EQ(ps->particles().size(), 3u);
}

TEST_F(RenderComponents, AnEffectLoadedAsPlayingStartsWhenEnabled) {
  GameObject* o = object("Loaded");
  o->set_active(false);
  auto* ps = add<ParticleSystem>(o);
  ps->burst = 4;
  // What a scene file's "playing": true does through reflection.
  struct SetPlaying : FieldVisitor {
    using FieldVisitor::value;
    // The flag comes by reference, so writing to it changes the component itself. The using line
    // above keeps the other value overloads visible, which this override would otherwise hide.
    void value(const char* n, bool& v) override {
      if (n && std::string(n) == "playing") v = true;
    }
  } set;
  ps->reflect(set);
  o->set_active(true);
  EXPECT_TRUE(ps->is_playing());
  EXPECT_EQ(ps->particles().size(), 4u);
}

// The first draw after seeding is noted, then the same seed is set again and a burst made. If even
// one particle direction came from the game's source, the next draw would no longer match.
TEST_F(RenderComponents, EffectsNeverDrawFromTheGamesRandomSource) {
  seed_random(42);
  int a = rng::range_int(0, 1 << 30);
  seed_random(42);
  auto* ps = add<ParticleSystem>(object("Sparks"));
  ps->burst = 50;
  ps->play();
  EXPECT_EQ(rng::range_int(0, 1 << 30), a);
}

TEST_F(RenderComponents, ReflectTheFieldsScenesSetAndDumpsShow) {
  GameObject* o = object("All");
  struct Case {
    Component* c;
    std::set<std::string> must;
  };
  const Case cases[] = {
      {add<MeshRenderer>(o), {"mesh", "visible", "color"}},
      {add<LineRenderer>(o), {"points", "width", "color", "visible"}},
      {add<TrailRenderer>(o), {"time", "width", "color", "emitting"}},
      {add<ParticleSystem>(o),
       {"playing", "looping", "burst", "rate", "color", "end_color", "size", "speed", "lifetime", "gravity",
        "play_on_awake", "duration"}},
      {add<Camera>(o), {"field_of_view", "near_clip", "far_clip", "background"}},
      {add<Light>(o), {"color", "intensity", "ambient", "fog", "fog_start", "fog_end"}},
  };
  for (const Case& c : cases) {
    // A fresh collector for each component, so that a shared name such as "color" cannot be
    // credited to one from another. Extra reflected names are allowed.
    NameCollector names;
    c.c->reflect(names);
    for (const std::string& n : c.must)
      EXPECT_TRUE(names.has(n.c_str())) << c.c->type_name() << " lacks " << n;
  }
}

}  // namespace
}  // namespace engine
