// The memory of reclaimed objects and components serves the next ones: what is
// made in it must be as new, and handles to what was there must stay empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component_memory.h"
#include "engine/core/world.h"
#include "hook_log.h"
#include "support/test_world.h"

namespace {

using engine::kComponentsPooled;

// What a newly created root object named `name` looks like.
void expect_fresh(GameObject* o, const std::string& name) {
  // The test below calls this helper for four objects in a loop, so the name is put into each
  // failure message to tell which object it came from.
  SCOPED_TRACE(name);
  EXPECT_EQ(o->name(), name);
  EXPECT_EQ(o->tag(), "Untagged");
  EXPECT_TRUE(o->active_self());
  EXPECT_TRUE(o->active_in_hierarchy());
  EXPECT_FALSE(o->destroyed());
  EXPECT_TRUE(o->components().empty());
  const Transform& t = o->transform();
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_EQ(t.child_count(), 0);
  EXPECT_EQ(t.local_position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(t.local_rotation(), Quat::identity());
  EXPECT_EQ(t.local_scale(), (Vec3{1, 1, 1}));
  // A new transform counts from 1. The setters called on the old object raised its count, so a
  // version left in the memory would show here.
  EXPECT_EQ(t.version(), 1u);
  EXPECT_EQ(&t.game_object(), o);
  // The path is a slash and the bare name just for a root object, so a parent left over from the
  // memory's last use would lengthen it.
  EXPECT_EQ(o->path(), "/" + name);
  EXPECT_EQ(o->ref().get(), o);
  EXPECT_FALSE(engine::World::is_template(*o));
  EXPECT_FALSE(engine::current_world().kept_alive(*o));
  EXPECT_EQ(scene::find(name), o);
}

}  // namespace

// The hook log is shared between tests, so it is emptied before each one. The world is a member
// and thus built before SetUp runs, so lines logged while building it are dropped too.
class RecyclingTest : public ::testing::Test {
 protected:
  void SetUp() override { hook_log().clear(); }
  TestWorld w;
};

TEST_F(RecyclingTest, AnObjectMadeInAReclaimedOnesMemoryIsAsNew) {
  // Every field changed from its fresh value.
  GameObject* parent = w.object("Parent");
  GameObject* old = w.object("An object name too long for the string's own room", parent);
  old->set_tag("Enemy");
  old->transform().set_local_position({1, 2, 3});
  old->transform().set_local_rotation(Quat::euler(10, 20, 30));
  old->transform().set_local_scale({4, 5, 6});
  GameObject* kid = w.object("Kid", old);
  w.add<Probe>(old)->label = "old";
  w.add<Probe>(kid)->label = "kid";
  old->set_active(false);
  GameObject* kept = w.object("Kept");
  w->keep_alive(kept);
  std::vector<const GameObject*> before{parent, old, kid, kept};
  // The handles are taken while the objects live. After the reclaim they are asked for their
  // object, while the raw pointers in `before` serve as addresses to compare.
  std::vector<ObjectRef> refs{parent, old, kid, kept};

  // `old` and `kid` go with their ancestor. `kept` stands outside that hierarchy and needs its own
  // call.
  w->destroy(parent);
  w->destroy(kept);
  w.step();  // reclaims them

  std::vector<GameObject*> now;
  for (int i = 0; i < 4; ++i) now.push_back(w.object("New" + std::to_string(i)));
  int reused = 0;
  // Live objects have distinct addresses, so a count of 4 means that the four old places were all
  // taken again, one by each new object.
  for (GameObject* o : now) reused += std::find(before.begin(), before.end(), o) != before.end();
  EXPECT_EQ(reused, 4) << "the new objects take the reclaimed objects' memory";
  // This must come before the lines below, which give now[1] a component and a child and so end
  // its fresh state.
  for (int i = 0; i < 4; ++i) expect_fresh(now[static_cast<size_t>(i)], "New" + std::to_string(i));
  for (ObjectRef r : refs) EXPECT_EQ(r.get(), nullptr) << "a handle to a reclaimed object stays empty";

  // They behave as new ones: hooks of added components, children, scene changes.
  hook_log().clear();
  w.add<Probe>(now[1]);
  EXPECT_EQ(hook_log().only("awake"), (std::vector<std::string>{"probe.awake"}));
  EXPECT_EQ(hook_log().only("on_enable"), (std::vector<std::string>{"probe.on_enable"}))
      << "the object is active, as a new one is";
  GameObject* child = w.object("Child", now[1]);
  EXPECT_EQ(now[1]->transform().child_count(), 1);
  EXPECT_EQ(now[1]->transform().child(0), &child->transform());
  // A scene change destroys the objects that are not kept alive. One of the four sits where `kept`
  // was, so a flag left behind would spare it.
  w->begin_scene_change("Next");
  w->end_scene_change();
  for (GameObject* o : now) EXPECT_TRUE(o->destroyed()) << "none is kept alive by its predecessor's flag";
}

TEST_F(RecyclingTest, AComponentMadeInAReclaimedOnesMemoryIsBuiltAfresh) {
  GameObject* o = w.object("O");
  Probe* old = w.add<Probe>(o);
  old->label = "a label too long for the string's own room";
  old->fired = 5;
  old->set_enabled(false);
  ComponentRef<Probe> ref = old;
  // The address is kept as a plain number to compare with, since the component behind it is gone
  // by then.
  const void* place = old;
  // Just the component is destroyed. Its object stays, so the next Probe is added to the same
  // owner.
  w->destroy(old);
  w.step();
  hook_log().clear();

  Probe* fresh = w.add<Probe>(o);
  // Without pooling the address is up to the allocator, so it is checked for pooled builds alone.
  // The checks after it hold either way.
  if (kComponentsPooled) {
    EXPECT_EQ(static_cast<const void*>(fresh), place) << "the same size class serves it";
  }
  EXPECT_EQ(fresh->label, "probe");
  EXPECT_EQ(fresh->fired, 0);
  EXPECT_TRUE(fresh->enabled());
  EXPECT_TRUE(fresh->is_active_and_enabled());
  EXPECT_EQ(ref.get(), nullptr) << "a handle to the reclaimed component stays empty";
  // With pooling, this handle and `ref` were made from the same address, yet one finds the
  // component and the other is empty: the address alone does not decide.
  EXPECT_EQ(ComponentRef<Probe>(fresh).get(), fresh);
  EXPECT_EQ(hook_log().only("awake"), (std::vector<std::string>{"probe.awake"}));
  EXPECT_EQ(o->components().size(), 1u);
}
