// Copies of templates and live objects: the tree, fields, and reference remapping.

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "hook_log.h"
#include "support/test_world.h"

namespace {

struct Tuning {
  float speed = 1;
  ObjectRef target;
  void reflect(Reflector& r) {
    r.value("speed", speed);
    r.value("target", target);
  }
};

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

// Never registered, so a copy cannot make one.
class Unlisted : public Component {
  GR_COMPONENT(Unlisted)
};

}  // namespace

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override { hook_log().clear(); }
  TestWorld w;
};

TEST_F(CopyTest, InnerReferencesPointToTheCopyAndOuterOnesStay) {
  GameObject* outside = w.object("Outside");
  Probe* outer_probe = w.add<Probe>(outside);

  // Template: Root(Links) / Arm(Probe) / Hand(Probe), Root / Leg
  GameObject* root = w.add_template("prefabs/Rig.json", "Rig");
  GameObject* arm = w->create_template_object("Arm", root);
  GameObject* hand = w->create_template_object("Hand", arm);
  GameObject* leg = w->create_template_object("Leg", root);
  leg->set_tag("Limb");
  leg->set_active(false);
  Probe* arm_probe = w.add<Probe>(arm);
  arm_probe->label = "arm";
  Probe* hand_probe = w.add<Probe>(hand);
  hand_probe->set_enabled(false);
  Links* links = w.add<Links>(root);
  links->object = hand;
  links->probe = arm_probe;
  links->objects = {leg, outside, root};
  links->probes = {hand_probe, outer_probe};
  links->prefab = TemplateRef{"prefabs/Other.json"};
  links->tuning = {2.5f, arm};
  links->count = 7;
  links->tint = {0.1f, 0.2f, 0.3f, 0.4f};

  GameObject* copy = scene::instantiate(TemplateRef{"prefabs/Rig.json"}, Vec3{1, 2, 3}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Rig(Clone)");
  EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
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

  GameObject* copy = w->instantiate(*original, nullptr, holder);
  EXPECT_EQ(copy->name(), "Cube(Clone)");
  EXPECT_EQ(&copy->transform().parent()->game_object(), holder);
  EXPECT_EQ(copy->transform().local_position(), (Vec3{1, 1, 1}));
  EXPECT_EQ(copy->transform().position(), (Vec3{11, 1, 1}));
  EXPECT_EQ(copy->transform().local_scale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(copy->get_component<Links>()->object.get(), copy) << "a self reference follows the copy";

  // Copy of a copy, placed in world space under a moved parent.
  GameObject* again = scene::instantiate(*copy, Vec3{0, 5, 0}, Quat::identity(), holder);
  EXPECT_EQ(again->name(), "Cube(Clone)(Clone)");
  EXPECT_NEAR(again->transform().position().y, 5, 1e-5f);
  EXPECT_NEAR(again->transform().local_position().x, -10, 1e-5f);
}

TEST_F(CopyTest, MissingTemplateAndUnregisteredTypesAreCheckedErrors) {
  EXPECT_THROW(scene::instantiate(TemplateRef{"prefabs/Nope.json"}), engine::CheckFailure);
  EXPECT_EQ(TemplateRef{}.root(), nullptr);

  GameObject* o = w.object("O");
  w->add_component(*o, std::make_unique<Unlisted>());
  size_t before = w->live_object_count();
  EXPECT_THROW(scene::instantiate(*o, Vec3{}, Quat::identity()), engine::CheckFailure);
  EXPECT_EQ(w->live_object_count(), before) << "a failed copy leaves nothing behind";
}
