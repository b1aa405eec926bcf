// Checked handles, searches in hierarchy order, and scene changes.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "support/test_world.h"

using Names = std::vector<std::string>;

namespace {
// Keeps order and duplicates, so lists can be compared by name and a mismatch prints readably. The
// pointers must not be null.
Names names(const std::vector<GameObject*>& objects) {
  Names out;
  for (auto* o : objects) out.push_back(o->name());
  return out;
}
}  // namespace

TEST(Handles, StaleHandlesReadEmptyEvenWhenTheSlotIsReused) {
  TestWorld w;
  GameObject* a = w.object("A");
  Probe* p = w.add<Probe>(a);
  ObjectRef ref = a;
  ComponentRef<Probe> cref = p;
  EXPECT_EQ(ref.get(), a);
  EXPECT_EQ(cref.get(), p);
  scene::destroy(a);
  w.step();  // reclaimed: the slots are free again
  // A new object and probe may now take the freed slots. A handle that looked at its slot alone
  // would find them and read as valid.
  GameObject* b = w.object("B");
  w.add<Probe>(b);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(ObjectRef(nullptr).get(), nullptr);
}

TEST(Handles, CheckedUseOfAnEmptyHandleFailsThroughTheHandler) {
  TestWorld w;
  ObjectRef never;
  ComponentRef<Probe> empty;
  EXPECT_THROW((void)never->name(), engine::CheckFailure);
  EXPECT_THROW((void)empty->label, engine::CheckFailure);
  // EXPECT_THROW cannot look into the exception, so the same access is made again to check its
  // parts. Had nothing been thrown, the checks in the handler would be skipped silently; the
  // expectation above covers that case.
  try {
    (void)empty->label;
  } catch (const engine::CheckFailure& f) {
    EXPECT_EQ(f.what_part, "empty component reference");
    EXPECT_EQ(f.detail, "Probe");
  }
}

TEST(Handles, AHandleFromAnEarlierWorldReadsEmptyInTheNextOne) {
  ObjectRef old;
  {
    // The inner scope ends the first world before the second begins, while the handle outlives
    // both.
    TestWorld w;
    old = w.object("A");
  }
  TestWorld w;
  // Made in the same way as the first world's object, so a handle that did not tell worlds apart
  // could match it.
  w.object("A");
  EXPECT_FALSE(old);
}

TEST(Handles, ComponentRefAssignChecksTheType) {
  TestWorld w;
  GameObject* o = w.object("O");
  Probe* p = w.add<Probe>(o);
  struct NotAProbe : Component {
    const char* type_name() const override { return "NotAProbe"; }
  };
  auto* other = w->add_component(*o, std::make_unique<NotAProbe>());
  ComponentRef<Probe> ref;
  EXPECT_TRUE(ref.assign(p));
  // A refused assignment reports false and leaves the earlier target in place, as the next line
  // checks. Null is accepted and clears the reference.
  EXPECT_FALSE(ref.assign(other));
  EXPECT_EQ(ref.get(), p);
  EXPECT_TRUE(ref.assign(nullptr));
  EXPECT_FALSE(ref);
}

// The members are public because each test is a derived class, and C++ does not let it form
// &SearchTest::button from a protected member.
class SearchTest : public ::testing::Test {
 public:
  // /Canvas/Start/Button, /Canvas/Hidden(inactive)/Button, /Player(tag Player), /Star, /Star
  void SetUp() override {
    canvas = w.object("Canvas");
    GameObject* start = w.object("Start", canvas);
    button = w.object("Button", start);
    hidden = w.object("Hidden", canvas);
    hidden_button = w.object("Button", hidden);
    // Only the parent's own flag is cleared; the button under it becomes unreachable for active
    // searches through its parent.
    hidden->set_active(false);
    player = w.object("Player");
    player->set_tag("Player");
    w.object("Star")->set_tag("Star");
    w.object("Star")->set_tag("Star");
    w.add<Probe>(hidden_button);
  }
  TestWorld w;
  GameObject *canvas, *button, *hidden, *hidden_button, *player;
};

TEST_F(SearchTest, FindByNameAndPathSeesActiveObjectsUnlessAskedOtherwise) {
  struct Case {
    const char* query;
    bool inactive;
    // A pointer to member, not an object pointer, so a row names the fixture field it expects and
    // the loop reads it from the running test.
    GameObject* SearchTest::*expected;  // nullptr member: nothing found
  };
  const Case cases[] = {
      {"Button", false, &SearchTest::button},
      {"/Canvas/Start/Button", false, &SearchTest::button},
      {"/Canvas/Hidden/Button", false, nullptr},
      {"/Canvas/Hidden/Button", true, &SearchTest::hidden_button},
      {"Hidden", false, nullptr},
      {"Hidden", true, &SearchTest::hidden},
      {"/Start", true, nullptr},  // a path starts at a root
      {"Nobody", true, nullptr},
      {"/Player", false, &SearchTest::player},
  };
  for (const Case& c : cases) {
    GameObject* want = c.expected ? this->*c.expected : nullptr;
    // The same path gives different results by flag: "/Canvas/Hidden/Button" finds nothing among
    // active objects, but hidden_button when inactive ones count.
    GameObject* got = c.inactive ? scene::find_including_inactive(c.query) : scene::find(c.query);
    EXPECT_EQ(got, want) << c.query << (c.inactive ? " (including inactive)" : "");
  }
  EXPECT_EQ(hidden_button->path(), "/Canvas/Hidden/Button");
}

TEST_F(SearchTest, TagsComponentsAndHierarchyOrder) {
  EXPECT_EQ(scene::find_with_tag("Player"), player);
  EXPECT_EQ(scene::find_all_with_tag("Star").size(), 2u);
  EXPECT_EQ(scene::find_first<Probe>(), nullptr) << "the only Probe is on an inactive object";
  hidden->set_active(true);
  EXPECT_EQ(scene::find_first<Probe>(), hidden_button->get_component<Probe>());
  // A parent comes before its children, and a whole subtree before the next root. Both buttons
  // appear, since names need not be unique.
  EXPECT_EQ(names(w->objects_in_hierarchy_order()),
            (Names{"Canvas", "Start", "Button", "Hidden", "Button", "Player", "Star", "Star"}));
  // Reparenting moves an object to the end of its new parent's children.
  player->transform().set_parent(&canvas->transform());
  EXPECT_EQ(names(scene::root_objects()), (Names{"Canvas", "Star", "Star"}));
  EXPECT_EQ(canvas->transform().child(2)->game_object().name(), "Player");
  EXPECT_EQ(player->path(), "/Canvas/Player");
}

TEST_F(SearchTest, SceneChangeKeepsOnlyKeptAliveRootsAndListsThemLast) {
  // The button lies two levels down, and it is Canvas, with everything under it, that survives.
  // Player and both Stars are dropped.
  scene::dont_destroy_on_load(button);  // keeps its root
  w->begin_scene_change("Next");
  EXPECT_EQ(names(scene::root_objects()), (Names{"Canvas"}));
  // Created between begin and end, so it belongs to the new scene and is listed ahead of the kept
  // Canvas.
  GameObject* fresh = w.object("Fresh");
  w->end_scene_change();
  EXPECT_EQ(scene::active_scene_name(), "Next");
  EXPECT_EQ(scene::root_objects(), (std::vector<GameObject*>{fresh, canvas}));
  // Lets the frame end reclaim the destroyed objects before they are counted.
  w.step();
  EXPECT_EQ(w->live_object_count(), 6u) << "Canvas with its four, and Fresh";
}
