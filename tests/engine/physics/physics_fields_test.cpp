// Physics components as scene files set them and dumps show them, and bodies
// added to or taken from objects that already carry colliders.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/field_reader.h"
#include "engine/assets/field_writer.h"
#include "support/physics_test_world.h"

namespace {

struct NoRefs : engine::RefResolver {
  std::optional<engine::LoadError> object(const std::string&, ObjectRef&) override { return {}; }
  std::optional<engine::LoadError> component(const std::string&, ComponentRefBase&) override { return {}; }
  std::optional<engine::LoadError> template_ref(const std::string&, TemplateRef&) override { return {}; }
  std::optional<engine::LoadError> asset(const std::string&, const char*) override { return {}; }
};

nlohmann::ordered_json dump(Component& c) {
  nlohmann::ordered_json out;
  engine::JsonFieldWriter writer(out);
  c.reflect(writer);
  return out;
}

void load(Component& c, const nlohmann::json& fields) {
  NoRefs refs;
  engine::JsonFieldReader reader(fields, "test.json", "/components/0", c.type_name(), refs);
  c.reflect(reader);
  ASSERT_TRUE(reader.finish().ok());
}

TEST(PhysicsFields, DumpsShowLiveStateAndFilesReachALiveBody) {
  PhysicsTestWorld w;
  Rigidbody* rb = w.cube("Box", {0, 10, 0});
  w.step(10);
  auto d = dump(*rb);
  for (const char* key : {"mass", "drag", "angular_drag", "use_gravity", "kinematic", "continuous",
                          "velocity", "freeze_position_y", "freeze_rotation_z"})
    EXPECT_TRUE(d.contains(key)) << key;
  EXPECT_EQ(d["kinematic"], false);
  EXPECT_NEAR(d["velocity"][1].get<float>(), rb->velocity().y, 1e-6f);
  EXPECT_LT(d["velocity"][1].get<float>(), -1);

  // Fields written into a body already in the world take effect there.
  load(*rb, {{"kinematic", true}});
  float y = rb->transform().position().y;
  w.step(5);
  EXPECT_TRUE(rb->is_kinematic());
  EXPECT_FLOAT_EQ(rb->transform().position().y, y);
  load(*rb, {{"kinematic", false}, {"use_gravity", false}, {"velocity", {0, 0, 3}}});
  w.step(5);
  EXPECT_NEAR(rb->velocity().z, 3, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);

  auto* box = rb->game_object().get_component<BoxCollider>();
  load(*box, {{"size", {2, 4, 2}}, {"center", {0, 1, 0}}, {"is_trigger", false}});
  auto bd = dump(*box);
  EXPECT_EQ(bd["size"], (nlohmann::ordered_json{2, 4, 2}));
  RaycastHit hit;
  float top = rb->transform().position().y + 1 + 2;
  ASSERT_TRUE(physics::raycast({0, 20, rb->transform().position().z}, {0, -1, 0}, 40, &hit));
  EXPECT_NEAR(hit.point.y, top, 1e-3f);
}

// A body added at run time takes over the static colliders of its subtree; when
// it is destroyed they become static again where they stand.
TEST(PhysicsFields, BodiesTakeOverAndReleaseTheirColliders) {
  PhysicsTestWorld w;
  w.floor();
  GameObject* rock = w.object("Rock", {0, 5, 0});
  w.box(rock);
  GameObject* shard = w.object("Shard", {2, 5, 0}, rock);
  w.box(shard);
  w.step(5);
  EXPECT_FLOAT_EQ(rock->transform().position().y, 5);

  auto* rb = w.add<Rigidbody>(rock);
  w.step(40);
  float y = rock->transform().position().y;
  EXPECT_LT(y, 3);
  EXPECT_EQ(rb, shard->get_component<BoxCollider>()->attached_rigidbody());
  RaycastHit hit;
  ASSERT_TRUE(physics::raycast({2, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.object, shard);
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);  // the shard falls with the body

  w->destroy(rb);
  w.step(10);
  EXPECT_FLOAT_EQ(rock->transform().position().y, y);
  EXPECT_EQ(shard->get_component<BoxCollider>()->attached_rigidbody(), nullptr);
  ASSERT_TRUE(physics::raycast({2, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

}  // namespace

// A collider's values reach its copies whether the original stands in the physics
// world (its values come through the setters) or not (a template), and the copies'
// shapes are built from them.
TEST(PhysicsFields, CopiesOfCollidersCarryTheirValuesIntoTheirShapes) {
  PhysicsTestWorld w;
  GameObject* tmpl = w.add_template("prefabs/Slab.json", "Slab");
  auto* box = w.add<BoxCollider>(tmpl);
  box->set_size({4, 2, 4});
  box->set_center({0, 1, 0});
  auto* ball = w.add<SphereCollider>(tmpl);
  ball->set_radius(3);
  ball->set_trigger(true);
  ball->set_center({0, 0, 20});  // clear of the box

  engine::World::Placement at{{10, 0, 0}, {}};
  GameObject* from_template = w->instantiate(*tmpl, &at, nullptr);
  w.step(1);
  GameObject* from_live = scene::instantiate(*from_template, Vec3{30, 0, 0}, Quat::identity());
  w.step(1);
  for (GameObject* copy : {from_template, from_live}) {
    SCOPED_TRACE(copy->name());
    auto* cb = copy->get_component<BoxCollider>();
    auto* cs = copy->get_component<SphereCollider>();
    EXPECT_EQ(cb->size(), (Vec3{4, 2, 4}));
    EXPECT_EQ(cb->center(), (Vec3{0, 1, 0}));
    EXPECT_FALSE(cb->is_trigger());
    EXPECT_EQ(cs->radius(), 3);
    EXPECT_TRUE(cs->is_trigger());
    EXPECT_EQ(cs->center(), (Vec3{0, 0, 20}));
    RaycastHit hit;
    const float x = copy->transform().position().x;
    ASSERT_TRUE(physics::raycast({x + 1.5f, 20, 0}, {0, -1, 0}, 40, &hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-3f) << "the top of a box of height 2 lifted by 1";
  }
}
