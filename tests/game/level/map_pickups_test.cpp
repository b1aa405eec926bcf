// What the level generator lays on a level: runs of stars under the placement
// rule, the power-ups on their countdowns, the super boot, and the bonus level.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/field_visitor.h"
#include "game/level/map_creator.h"
#include "game/level/wall.h"
#include "game/pickups/power_up.h"
#include "game/pickups/super_boot.h"
#include "game/player/player_controller.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "support/field_access.h"
#include "support/test_world.h"

using game_test::get;

namespace {

// Reads a component's list of integers by its reflected name.
class IntListReader : public engine::FieldVisitor {
 public:
  using FieldVisitor::value;
  explicit IntListReader(std::string name) : name_(std::move(name)) {}
  std::vector<int> out;
  // Keeps the integers that arrive between the wanted list's begin_list and its end_list, and
  // ignores the component's other integers. Results add up in out, so each reading needs a new
  // reader.
  void value(const char*, int& v) override {
    if (inside_) out.push_back(v);
  }
  std::size_t begin_list(const char* n, std::size_t size) override {
    // The null check comes first because comparing a std::string with a null pointer is undefined.
    inside_ = n && name_ == n;
    return size;
  }
  void end_list() override { inside_ = false; }

 private:
  std::string name_;
  bool inside_ = false;
};

// An end wall with its level generator, a floor, a wall template that every
// level allows, a star template, a character and the super-boot pickup.
class Pickups : public ::testing::Test {
 protected:
  void SetUp() override {
    end = w.object("EndWall");
    floor = w.object("Floor");
    mc = w.add<MapCreator>(end);
    mc->floor = floor;
    GameObject* wall = w.add_template("prefabs/wall.json", "Wall");
    Wall* range = w.add<Wall>(wall);
    // The ends of a wall's range are exclusive, so 0 to 1000 admits levels 1 to 999.
    range->minLevel = 0;
    range->maxLevel = 1000;
    mc->walls = mc->walls3 = {{"prefabs/wall.json"}};
    w.add_template("prefabs/star.json", "Star");
    mc->Star = {"prefabs/star.json"};

    player = w.object("Player");
    w.add<Rigidbody>(player);
    pc = w.add<PlayerController>(player);
    mc->player = player;

    GameObject* boot = w.object("SuperBoot");
    mc->SuperBoot = w.add<SuperBoot>(boot);

    GameObject* music_object = w.object("Music");
    music = w.add<AudioSource>(music_object);
    mc->cameraThemeC = w.add<ThemeController>(music_object);
  }
  void levels(int hard, int easy) {
    GameController::GlobalCurLevel = hard;
    GameController::GlobalCurLevelEasy = easy;
  }
  // A power-up template named `name` whose countdowns go up to maksLevel,
  // standing at height h in its own file.
  void power_up(const std::string& name, int maksLevel, float h = 0) {
    const std::string path = "prefabs/" + name + ".json";
    GameObject* root = w.add_template(path, name);
    // The height belongs to the template. A build adds it to the height it draws, so a power-up at
    // 0.3 ends up at 0.8 or 3.8 in Easy.
    root->transform().set_local_position({0, h, 0});
    w.add<PowerUp>(root)->maksLevel = maksLevel;
    mc->PowerUps.push_back({path});
  }
  std::vector<GameObject*> children(const ObjectRef& holder) {
    std::vector<GameObject*> out;
    // A holder that is unset or already destroyed counts as having no children, so callers can ask
    // without checking first.
    if (!holder) return out;
    Transform& t = holder->transform();
    for (int i = 0; i < t.child_count(); ++i) out.push_back(&t.child(i)->game_object());
    return out;
  }
  std::vector<GameObject*> stars() { return children(mc->StarsParent); }
  // The first star of each run stands exactly on a lane; the later ones of the
  // run are offset by 0.01 per star.
  std::vector<Vec3> run_starts() {
    std::vector<Vec3> out;
    for (GameObject* s : stars()) {
      Vec3 p = s->transform().position();
      // Taking the floor makes this work for negative lanes too: -2.5 - (-3) = 0.5. Halves are
      // exact in a float, while the second star of that run, at -2.49, gives about 0.51 and is
      // left out. An offset would have to reach a whole unit, 100 stars on, to look like a new
      // start.
      if (p.x - std::floor(p.x) == 0.5f) out.push_back(p);
    }
    return out;
  }
  int copies_of(const std::string& name) {
    int n = 0;
    for (GameObject* o : children(mc->PowerUpsParent)) n += o->name() == name + "(Clone)";
    return n;
  }
  std::vector<int> countdowns() {
    // The countdowns follow the order of PowerUps, so index 1 belongs to the second template
    // added.
    IntListReader r("_powerUpCounter");
    mc->reflect(r);
    return r.out;
  }
  Vec3 boot_at() { return mc->SuperBoot->transform().position(); }

  TestWorld w;
  GameObject* end = nullptr;
  GameObject* floor = nullptr;
  GameObject* player = nullptr;
  PlayerController* pc = nullptr;
  MapCreator* mc = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(Pickups, EveryLevelGetsExactlyItsStarCountWhateverTheRunLengths) {
  // The limit is exclusive: 6 allows runs of 1 to 5 stars, 2 only single stars, and 40 runs of up
  // to 39. The total must stay 60 even when the last run drawn is longer than what is left.
  for (int serial : {6, 2, 40}) {
    mc->maksSerialCount = serial;
    for (int build = 0; build < 10; ++build) {
      mc->createMap();
      EXPECT_EQ(stars().size(), 60u) << "runs up to " << serial - 1;
    }
  }
  mc->StarsCount = 7;
  // Called without clearing first. StarsParent must then name a holder with just the new stars, so
  // 7 are counted and not 67.
  mc->CreateStars();
  EXPECT_EQ(stars().size(), 7u);
}

TEST_F(Pickups, RunsAreStarsThreeUnitsApartOnOneLane) {
  mc->createMap();
  const std::vector<GameObject*> all = stars();
  ASSERT_EQ(all.size(), 60u);
  Vec3 start{};
  int k = 0;
  for (GameObject* s : all) {
    const Vec3 p = s->transform().position();
    if (p.x - std::floor(p.x) == 0.5f) {
      start = p;
      k = 0;
    } else {
      // k is the star's index within its run. The x and y offsets are sums of 0.01, which a float
      // can't hold exactly, hence the tolerance below.
      ++k;
      EXPECT_NEAR(p.x, start.x + 0.01f * k, 1e-4);
      EXPECT_NEAR(p.y, start.y + 0.01f * k, 1e-4);
      EXPECT_FLOAT_EQ(p.z, start.z + 3.0f * k);
    }
    // Since k starts at 0, the longest run, maksSerialCount - 1 stars, ends at k = maksSerialCount
    // - 2.
    EXPECT_LT(k, mc->maksSerialCount - 1);
    EXPECT_EQ(s->transform().rotation(), Quat::identity());
  }
}

TEST_F(Pickups, RunLengthsBelowTwoGiveSingleStarsInsteadOfAnEndlessBuild) {
  // None of these limits leaves a length of at least 1 below it. A run of no stars would never use
  // up the count, so each star must become its own run, giving 60 starts.
  for (int serial : {1, 0, -3}) {
    mc->maksSerialCount = serial;
    mc->createMap();
    EXPECT_EQ(stars().size(), 60u) << serial;
    EXPECT_EQ(run_starts().size(), 60u) << serial;
  }
}

TEST_F(Pickups, NoStarsStillMakesAnEmptyHolder) {
  mc->StarsCount = 0;
  mc->createMap();
  // Checked before stars(), which returns an empty list for a missing holder as well.
  ASSERT_TRUE(mc->StarsParent);
  EXPECT_EQ(mc->StarsParent->name(), "StarsParent");
  EXPECT_EQ(mc->StarsParent->transform().parent(), nullptr);
  EXPECT_TRUE(stars().empty());
}

// The expected spread for one mode. Lanes and heights are multiples of a half, exact in a float,
// so they can serve as keys and be compared without a tolerance.
struct LaneCase {
  bool hard;
  std::map<float, double> share;  // lane -> expected share of the run starts
  std::set<float> heights;
};

void PrintTo(const LaneCase& c, std::ostream* os) { *os << (c.hard ? "Hard" : "Easy"); }

class Placement : public Pickups, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(Placement, LanesHeightsAndForwardPositionsFollowTheRule) {
  const LaneCase c = GetParam();
  PlayerController::Mode = c.hard;
  std::map<float, int> lanes;
  std::set<float> heights;
  int total = 0, shifted = 0;
  // The starts of all 40 builds are pooled, because one level has too few runs to judge shares to
  // within 0.05.
  for (int build = 0; build < 40; ++build) {
    mc->createMap();  // level 1: P = 90, D = 990
    for (const Vec3& p : run_starts()) {
      ++lanes[p.x];
      heights.insert(p.y);
      ++total;
      EXPECT_EQ(p.z, std::floor(p.z)) << "a whole number";
      // Draws go up to D - P = 990 - 90 = 900. A multiple of 90 moves on by 3, so 900 becomes 903,
      // the furthest start, and 0 becomes 3, which leaves a draw of 1 as the nearest.
      EXPECT_GE(p.z, 1);
      EXPECT_LE(p.z, 903);
      EXPECT_NE(std::fmod(p.z, 90.0f), 0) << "never at a wall's slot or the floor's start";
      // A draw of 93 also lands here, so this isn't an exact count of the shifts; the test only
      // asks that it isn't zero.
      shifted += std::fmod(p.z, 90.0f) == 3;
    }
  }
  EXPECT_EQ(heights, c.heights);
  // Catches starts on a lane the mode doesn't have. The check inside the loop catches the
  // opposite, a lane never used, before lanes[lane] would quietly add it with a count of 0.
  ASSERT_EQ(lanes.size(), c.share.size());
  for (auto& [lane, share] : c.share) {
    ASSERT_TRUE(lanes.count(lane)) << lane;
    EXPECT_NEAR(double(lanes[lane]) / total, share, 0.05) << "lane " << lane;
  }
  EXPECT_GT(shifted, 0) << "draws at a multiple of 90 start 3 units on";
}

// The heights are 0.5 and 0.5 plus the mode's starMaxHeight, 1.5 in Hard and 3 in Easy. Hard
// spreads evenly over seven lanes; Easy has three and uses the outer two twice as often as the
// middle one.
INSTANTIATE_TEST_SUITE_P(
    Modes, Placement,
    ::testing::Values(LaneCase{true,
                               {{-2.5f, 1 / 7.0},
                                {-1.5f, 1 / 7.0},
                                {-0.5f, 1 / 7.0},
                                {0.5f, 1 / 7.0},
                                {1.5f, 1 / 7.0},
                                {2.5f, 1 / 7.0},
                                {3.5f, 1 / 7.0}},
                               {0.5f, 2.0f}},
                      LaneCase{false, {{-2.5f, 0.4}, {-0.5f, 0.2}, {1.5f, 0.4}}, {0.5f, 3.5f}}),
    [](const auto& test) { return test.param.hard ? "Hard" : "Easy"; });

TEST_F(Pickups, ADrawAtTheFloorsStartStartsThreeUnitsOn) {
  mc->createMap();
  // A level of one spacing leaves only the draw 0.
  game_test::set<float>(*mc, "_distance", MapCreator::addWallsPadding);
  // CreateStars is called alone because createMap would work out _distance again and undo the
  // change.
  mc->CreateStars();
  for (const Vec3& p : run_starts()) EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(Pickups, APowerUpWithoutCountdownIsOnEveryNormalLevelAtItsOwnHeight) {
  // A maksLevel of 0 leaves 0 as the only countdown that can be drawn, so no normal build is
  // skipped.
  power_up("Magnet", 0, 0.3f);
  for (int build = 0; build < 5; ++build) {
    mc->createMap();
    ASSERT_EQ(copies_of("Magnet"), 1) << build;
    const Vec3 p = children(mc->PowerUpsParent)[0]->transform().position();
    EXPECT_TRUE(p.y == 0.5f + 0.3f || p.y == 3.5f + 0.3f) << p.y;  // Easy
    EXPECT_NE(std::fmod(p.z, 90.0f), 0);
  }
  EXPECT_EQ(mc->PowerUpsParent->name(), "PowerUpsParent");
}

TEST_F(Pickups, ACountdownOfVPlacesThePowerUpAgainVPlusOneBuildsLater) {
  power_up("Magnet", 0);
  power_up("LvlShield", 3);
  mc->createMap();
  const std::vector<int> first = countdowns();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], 0);
  int placements = 0, waiting = -1;  // builds still to pass before the next placement
  // Example: a placement that draws 2 sets waiting to 2. The next build must lack the power-up and
  // takes waiting to 1, the one after takes it to 0, and the third must place it again. Until the
  // first placement waiting is -1 and nothing is checked.
  for (int build = 0; build < 60; ++build) {
    const bool placed = copies_of("LvlShield") == 1;
    if (waiting >= 0) {
      EXPECT_EQ(placed, waiting == 0) << "build " << build;
    }
    if (placed) {
      ++placements;
      waiting = countdowns()[1];
      EXPECT_GE(waiting, 0);
      EXPECT_LE(waiting, 3);
    } else if (waiting > 0) {
      --waiting;
    }
    ASSERT_LE(copies_of("LvlShield"), 1);
    mc->createMap();
  }
  // The longest gap is four builds, a countdown of 3 plus one, so even the slowest draws fit about
  // fifteen placements into 60 builds. The bound proves the checks above really ran.
  EXPECT_GT(placements, 10);
}

TEST_F(Pickups, TheSuperBootIsMovedOntoOneBuildInThreeAndParkedOtherwise) {
  GameObject* boot = &mc->SuperBoot->game_object();
  boot->set_active(false);  // a boot in use keeps its state
  int on_floor = 0;
  const int builds = 300;
  for (int build = 0; build < builds; ++build) {
    mc->createMap();
    const Vec3 p = boot_at();
    // This is the parking spot, behind the floor's start. Such a build counts as having no boot,
    // and the lane checks don't apply to it.
    if (p == Vec3{0, 0, -50}) continue;
    ++on_floor;
    EXPECT_EQ(p.x - std::floor(p.x), 0.5f);
    EXPECT_TRUE(p.y == 0.5f || p.y == 3.5f) << p.y;
    EXPECT_NE(std::fmod(p.z, 90.0f), 0);
  }
  // With 300 builds the tolerance of 0.07 accepts 79 to 121 boots on the floor, around the
  // expected 100.
  EXPECT_NEAR(double(on_floor) / builds, 1 / 3.0, 0.07);
  EXPECT_EQ(&mc->SuperBoot->game_object(), boot) << "moved, never copied";
  EXPECT_FALSE(boot->active_self());
}

TEST_F(Pickups, ClearingRemovesStarsAndPowerUpsAndTheNextBuildMakesNewHolders) {
  power_up("Magnet", 0);
  mc->createMap();
  // Copies of the references are kept because the next build points the MapCreator's own fields at
  // new holders.
  ObjectRef stars_before = mc->StarsParent, power_before = mc->PowerUpsParent;
  ObjectRef a_star = stars()[0];
  mc->ClearScene();
  EXPECT_FALSE(stars_before);
  EXPECT_FALSE(a_star);
  EXPECT_FALSE(power_before);
  EXPECT_FALSE(mc->PowerUpsParent);
  mc->createMap();
  EXPECT_TRUE(mc->PowerUpsParent);
  EXPECT_EQ(stars().size(), 60u);
}

TEST_F(Pickups, ABonusLevelHasThreeHundredStarsDoubleSpeedFasterMusicAndNothingElse) {
  power_up("Magnet", 0);
  mc->createMap();  // level 1
  const std::vector<int> before = countdowns();
  levels(1, 5);
  pc->PlayerSpeed = 30;
  music->set_pitch(1);
  // The order of a level advance: clear, build, then createMap, which clears and builds again.
  // This clearing follows a normal level, so the speed is still 30 when the bonus build doubles
  // it.
  mc->ClearScene();
  mc->InstantiateWalls();
  mc->CreateStars();
  EXPECT_EQ(mc->StarsCount, 300);
  EXPECT_EQ(stars().size(), 300u);
  EXPECT_FALSE(mc->PowerUpsParent);
  EXPECT_EQ(boot_at(), (Vec3{0, 0, -50}));
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 60);
  EXPECT_FLOAT_EQ(music->pitch(), 1.25f);
  EXPECT_FLOAT_EQ(music->volume(), 0.09f);
  EXPECT_EQ(countdowns(), before) << "bonus builds leave the countdowns alone";
  // "Wall(" matches the placed "Wall(Clone)" but neither the end wall nor a bare template name.
  for (GameObject* o : scene::root_objects()) EXPECT_EQ(o->name().find("Wall("), std::string::npos);

  // The second build of the advance starts from the clearing's speed.
  mc->createMap();
  // createMap's clearing takes the speed from 60 back to 30 before the build doubles it. Without
  // that step the second build would reach 120.
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 60);
  EXPECT_EQ(stars().size(), 300u);

  // The level after it: everything back.
  levels(1, 6);
  mc->createMap();
  EXPECT_EQ(mc->StarsCount, 60);
  EXPECT_EQ(stars().size(), 60u);
  EXPECT_FLOAT_EQ(pc->PlayerSpeed, 30);
  EXPECT_FLOAT_EQ(music->pitch(), 1);
  EXPECT_FLOAT_EQ(music->volume(), 0.06f);
  // Magnet has no countdown to wait out, so it is back on the first normal level.
  EXPECT_EQ(copies_of("Magnet"), 1);
}

}  // namespace

namespace {

TEST_F(Pickups, ATemplateCountdownAtTheTopOfA32BitIntegerNeverWraps) {
  // The countdown is drawn from 0 to maksLevel: with maksLevel at the top, a wrap
  // made the range empty and the power-up came every level.
  power_up("Greedy", INT32_MAX);
  mc->createMap();
  ASSERT_EQ(countdowns().size(), 1u);
  // A draw over the full range of about two billion values gives 1000 or less roughly once in two
  // million times, so a small countdown here points to a broken range.
  EXPECT_GT(countdowns()[0], 1000);
  // Five builds can't use up a countdown above 1000, so the power-up doesn't come due again during
  // them.
  for (int build = 0; build < 5; ++build) mc->createMap();
  EXPECT_LE(copies_of("Greedy"), 1);
}

}  // namespace
