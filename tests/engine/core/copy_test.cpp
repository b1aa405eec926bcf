// Copies of templates and live objects: the tree, fields, and reference remapping.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "support/test_world.h"

namespace {

// A plain record with a reflect() of its own, held by value in two components below, so a
// reference sits one level deeper than the component's own fields.
struct Tuning {
  float speed = 1;
  ObjectRef target;
  void reflect(Reflector& r) {
    r.value("speed", speed);
    r.value("target", target);
  }
};

// Holds references in the shapes that a copy must handle: single, in a list and inside a nested
// record, next to plain values that must come through unchanged.
class Links : public Component {
  GR_COMPONENT(Links)
 public:
  ObjectRef object;
  ComponentRef<Probe> probe;
  std::vector<ObjectRef> objects;
  std::vector<ComponentRef<Probe>> probes;
  TemplateRef prefab;
  Tuning tuning;
  int count = 0;
  Color tint{};
  void reflect(Reflector& r) override {
    r.value("object", object);
    r.value("probe", probe);
    r.value("objects", objects);
    r.value("probes", probes);
    r.value("prefab", prefab);
    r.value("tuning", tuning);
    r.value("count", count);
    r.value("tint", tint);
  }
};

// Only plain members: a copy reads each of them from the original's same place.
class Plain : public Component {
  GR_COMPONENT(Plain)
 public:
  static inline int reflects = 0;  // reflect() calls on any instance
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string text;
  Vec2 v2{};
  Vec3 v3{};
  Quat turn{};
  Color tint{};
  // The three cases a copied reference can meet: a target inside the copied tree, one outside it,
  // and one already destroyed. The probe references below repeat them for components.
  ObjectRef inner, outer, stale;
  ComponentRef<Probe> inner_probe, outer_probe, stale_probe;
  TemplateRef prefab;
  AudioClipRef clip;
  SpriteRef sprite;
  Tuning tuning;
  void reflect(Reflector& r) override {
    // The counter is shared by all instances, so a walk over the template would show up in it just
    // as one over a copy does.
    ++reflects;
    r.value("count", count);
    r.value("speed", speed);
    r.value("on", on);
    r.value("text", text);
    r.value("v2", v2);
    r.value("v3", v3);
    r.value("turn", turn);
    r.value("tint", tint);
    r.value("inner", inner);
    r.value("outer", outer);
    r.value("stale", stale);
    r.value("inner_probe", inner_probe);
    r.value("outer_probe", outer_probe);
    r.value("stale_probe", stale_probe);
    r.value("prefab", prefab);
    r.value("clip", clip);
    r.value("sprite", sprite);
    r.value("tuning", tuning);
  }
};

// Plain members first, then a value through a getter and a setter and a list,
// then a plain reference again.
class Mixed : public Component {
  GR_COMPONENT(Mixed)
 public:
  int first = 0;
  int level() const { return level_; }
  // Counts its calls, so a test can tell a value that came through the setter from one written
  // straight into the field.
  void set_level(int v) {
    level_ = v;
    ++sets;
  }
  int sets = 0;  // not reflected
  std::vector<int> list;
  ObjectRef last;
  void reflect(Reflector& r) override {
    r.value("first", first);
    // The reflector works on a local, because the value is reachable only through the getter and
    // setter. If the reflector leaves v alone, the setter is not called, so merely reading the
    // fields does not change sets. A fresh copy has level_ 0; when 4 is written into v, the two
    // differ and set_level(4) runs once.
    int v = level_;
    r.value("level", v);
    if (v != level_) set_level(v);
    r.value("list", list);
    r.value("last", last);
  }

 private:
  int level_ = 0;
};

// Never registered, so a copy cannot make one.
class Unlisted : public Component {
  GR_COMPONENT(Unlisted)
};

}  // namespace

class CopyTest : public ::testing::Test {
 protected:
  // The log is one static object that outlives each test, so lines from an earlier test would
  // otherwise show up in this one.
  void SetUp() override { hook_log().clear(); }
  TestWorld w;
};

// Builds a template whose references point both into its own tree and out of it, copies it by
// path, then compares the copy's references by address with the objects found by walking the copy.
TEST_F(CopyTest, InnerReferencesPointToTheCopyAndOuterOnesStay) {
  GameObject* outside = w.object("Outside");
  Probe* outer_probe = w.add<Probe>(outside);

  // Template: Root(Links) / Arm(Probe) / Hand(Probe), Root / Leg
  GameObject* root = w.add_template("prefabs/Rig.json", "Rig");
  GameObject* arm = w->create_template_object("Arm", root);
  GameObject* hand = w->create_template_object("Hand", arm);
  GameObject* leg = w->create_template_object("Leg", root);
  leg->set_tag("Limb");
  // The inactive Leg and the disabled probe on Hand check that a copy keeps these flags and does
  // not come up with everything switched on.
  leg->set_active(false);
  Probe* arm_probe = w.add<Probe>(arm);
  arm_probe->label = "arm";
  Probe* hand_probe = w.add<Probe>(hand);
  hand_probe->set_enabled(false);
  Links* links = w.add<Links>(root);
  links->object = hand;
  links->probe = arm_probe;
  // One list mixes targets inside and outside the tree, so each element has to be decided by
  // itself and the order kept. The root counts as inside.
  links->objects = {leg, outside, root};
  links->probes = {hand_probe, outer_probe};
  links->prefab = TemplateRef{"prefabs/Other.json"};
  links->tuning = {2.5f, arm};
  links->count = 7;
  links->tint = {0.1f, 0.2f, 0.3f, 0.4f};

  GameObject* copy = scene::instantiate(TemplateRef{"prefabs/Rig.json"}, Vec3{1, 2, 3}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  // Just the root's name gets the suffix; the children below keep theirs.
  EXPECT_EQ(copy->name(), "Rig(Clone)");
  EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
  // This has to stop the test on failure, as the next lines index both children. They come in
  // creation order: Arm is 0, Leg is 1.
  ASSERT_EQ(copy->transform().child_count(), 2);
  GameObject& c_arm = copy->transform().child(0)->game_object();
  GameObject& c_leg = copy->transform().child(1)->game_object();
  GameObject& c_hand = c_arm.transform().child(0)->game_object();
  EXPECT_EQ(c_arm.name(), "Arm");
  EXPECT_EQ(c_hand.name(), "Hand");
  EXPECT_EQ(c_leg.tag(), "Limb");
  EXPECT_FALSE(c_leg.active_self());
  EXPECT_FALSE(c_hand.get_component<Probe>()->enabled());
  EXPECT_EQ(c_arm.get_component<Probe>()->label, "arm");

  auto* cl = copy->get_component<Links>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->object.get(), &c_hand);
  EXPECT_EQ(cl->probe.get(), c_arm.get_component<Probe>());
  ASSERT_EQ(cl->objects.size(), 3u);
  EXPECT_EQ(cl->objects[0].get(), &c_leg);
  EXPECT_EQ(cl->objects[1].get(), outside) << "a reference outside the copied tree is kept";
  EXPECT_EQ(cl->objects[2].get(), copy);
  ASSERT_EQ(cl->probes.size(), 2u);
  EXPECT_EQ(cl->probes[0].get(), c_hand.get_component<Probe>());
  EXPECT_EQ(cl->probes[1].get(), outer_probe);
  EXPECT_EQ(cl->prefab.path, "prefabs/Other.json");
  EXPECT_EQ(cl->tuning.speed, 2.5f);
  EXPECT_EQ(cl->tuning.target.get(), &c_arm) << "references in nested records are remapped too";
  EXPECT_EQ(cl->count, 7);
  EXPECT_EQ(cl->tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));

  // The template itself is untouched and still unhooked.
  EXPECT_EQ(links->object.get(), hand);
  // The label "arm" in the second line shows that fields are filled in before awake runs;
  // otherwise it would read "probe". Three lines in all also mean that the template's own two
  // probes logged nothing.
  EXPECT_EQ(hook_log().only("awake"), (std::vector<std::string>{"probe.awake", "arm.awake", "probe.awake"}))
      << "the outside probe, then the copies' (awake before any enable)";
}

TEST_F(CopyTest, CopyOfALiveObjectKeepsLocalValuesWithoutPlacementAndGoesUnderTheParent) {
  GameObject* holder = w.object("Holder");
  holder->transform().set_position({10, 0, 0});
  GameObject* original = w.object("Cube");
  original->transform().set_local_position({1, 1, 1});
  original->transform().set_local_scale({2, 2, 2});
  Links* l = w.add<Links>(original);
  l->object = original;

  // With no placement given, the local values are taken over and the world position follows from
  // the new parent: 10 + 1 gives x = 11.
  GameObject* copy = w->instantiate(*original, nullptr, holder);
  EXPECT_EQ(copy->name(), "Cube(Clone)");
  EXPECT_EQ(&copy->transform().parent()->game_object(), holder);
  EXPECT_EQ(copy->transform().local_position(), (Vec3{1, 1, 1}));
  EXPECT_EQ(copy->transform().position(), (Vec3{11, 1, 1}));
  EXPECT_EQ(copy->transform().local_scale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(copy->get_component<Links>()->object.get(), copy) << "a self reference follows the copy";

  // Copy of a copy, placed in world space under a moved parent.
  GameObject* again = scene::instantiate(*copy, Vec3{0, 5, 0}, Quat::identity(), holder);
  // The suffix is added to the name of whatever was copied, so it piles up.
  EXPECT_EQ(again->name(), "Cube(Clone)(Clone)");
  EXPECT_NEAR(again->transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(again->transform().local_position().x, -10, 1e-5f);
}

TEST_F(CopyTest, MissingTemplateAndUnregisteredTypesAreCheckedErrors) {
  EXPECT_THROW(scene::instantiate(TemplateRef{"prefabs/Nope.json"}), engine::CheckFailure);
  // An empty reference gives a null root and no error; the failure above comes from asking for a
  // copy.
  EXPECT_EQ(TemplateRef{}.root(), nullptr);

  GameObject* o = w.object("O");
  // Adding a ready-made instance works without registration. It is the copy that fails, since it
  // has to make a new instance of the type itself.
  w->add_component(*o, std::make_unique<Unlisted>());
  // Taken after the original exists, so any object left over from the failed copy would raise the
  // count.
  size_t before = w->live_object_count();
  EXPECT_THROW(scene::instantiate(*o, Vec3{}, Quat::identity()), engine::CheckFailure);
  EXPECT_EQ(w->live_object_count(), before) << "a failed copy leaves nothing behind";
}

TEST_F(CopyTest, PlainFieldsComeFromTheOriginalsSamePlaceWithReferencesRemapped) {
  GameObject* outside = w.object("Outside");
  Probe* outer_probe = w.add<Probe>(outside);
  GameObject* gone = w.object("Gone");
  Probe* gone_probe = w.add<Probe>(gone);
  // Both references are taken while their targets live. The destroy below turns them into handles
  // that name something gone, which is not the same as an empty reference.
  ObjectRef stale = gone;
  ComponentRef<Probe> stale_probe;
  stale_probe = gone_probe;
  w->destroy(gone);

  GameObject* root = w.add_template("prefabs/Plain.json", "Plain");
  GameObject* arm = w->create_template_object("Arm", root);
  Probe* arm_probe = w.add<Probe>(arm);
  Plain* p = w.add<Plain>(root);
  p->count = -3;
  p->speed = 4.5f;
  p->on = true;
  // At 41 characters the text lies outside the small buffer of common string implementations.
  // Copying the string's bytes instead of its value would leave two owners of one allocation.
  p->text = "a text too long for the string's own room";
  p->v2 = {1, 2};
  p->v3 = {3, 4, 5};
  p->turn = Quat::euler(0, 90, 0);
  p->tint = {0.5f, 0.25f, 1, 0.75f};
  p->inner = arm;
  p->outer = outside;
  p->stale = stale;
  p->inner_probe = arm_probe;
  p->outer_probe = outer_probe;
  p->stale_probe = stale_probe;
  p->prefab = TemplateRef{"prefabs/Other.json"};
  p->clip = AudioClipRef{"sounds/jump.json"};
  p->sprite = SpriteRef{"models/star.json"};
  p->tuning = {7.5f, arm};

  // Reset after the template is set up, so the count covers the copies made in the loop and
  // nothing before.
  Plain::reflects = 0;
  // The second copy must come out like the first, whatever making the first one left behind.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    GameObject* copy = scene::instantiate(TemplateRef{"prefabs/Plain.json"}, Vec3{}, Quat::identity());
    GameObject& c_arm = copy->transform().child(0)->game_object();
    auto* c = copy->get_component<Plain>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, -3);
    EXPECT_EQ(c->speed, 4.5f);
    EXPECT_TRUE(c->on);
    EXPECT_EQ(c->text, p->text);
    EXPECT_EQ(c->v2, (Vec2{1, 2}));
    EXPECT_EQ(c->v3, (Vec3{3, 4, 5}));
    EXPECT_EQ(c->turn, p->turn);
    EXPECT_EQ(c->tint, p->tint);
    EXPECT_EQ(c->inner.get(), &c_arm);
    EXPECT_EQ(c->outer.get(), outside);
    EXPECT_EQ(c->stale.get(), nullptr);
    // get() gives null for an empty reference as well, so the line above could not tell a kept
    // stale handle from a cleared one. Comparing the handles does.
    EXPECT_EQ(c->stale, stale) << "a stale reference stays the same stale handle";
    EXPECT_EQ(c->inner_probe.get(), c_arm.get_component<Probe>());
    EXPECT_EQ(c->outer_probe.get(), outer_probe);
    EXPECT_EQ(c->stale_probe.get(), nullptr);
    EXPECT_EQ(c->stale_probe.handle, stale_probe.handle);
    EXPECT_EQ(c->prefab.path, "prefabs/Other.json");
    EXPECT_EQ(c->clip.path, "sounds/jump.json");
    EXPECT_EQ(c->sprite.path, "models/star.json");
    EXPECT_EQ(c->tuning.speed, 7.5f);
    EXPECT_EQ(c->tuning.target.get(), &c_arm);
  }
  // Each of the two copies holds one Plain and is walked once, which gives 2. A walk over the
  // template would push the count higher.
  EXPECT_EQ(Plain::reflects, 2) << "only the copies are walked, never the template";
  EXPECT_EQ(p->inner.get(), arm) << "the template keeps its own references";
}

// The fields change kind halfway: a plain one, one behind a setter, a list, then a reference. The
// last one shows that remapping still works after the fields that are not plain.
TEST_F(CopyTest, FieldsThroughSettersAndListsAreCopiedWhateverComesBefore) {
  GameObject* root = w.add_template("prefabs/Mixed.json", "Mixed");
  GameObject* arm = w->create_template_object("Arm", root);
  Mixed* m = w.add<Mixed>(root);
  m->first = 11;
  m->set_level(4);
  m->list = {1, 2, 3};
  m->last = arm;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    GameObject* copy = scene::instantiate(TemplateRef{"prefabs/Mixed.json"});
    auto* c = copy->get_component<Mixed>();
    EXPECT_EQ(c->first, 11);
    EXPECT_EQ(c->level(), 4);
    // sets is not reflected, so the copy counts from 0 by itself: its level goes from 0 to 4 in
    // one call.
    EXPECT_EQ(c->sets, 1) << "the setter runs once, as for a recorded copy";
    EXPECT_EQ(c->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->last.get(), &copy->transform().child(0)->game_object());
  }
}
