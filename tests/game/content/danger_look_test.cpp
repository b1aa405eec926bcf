// What kills looks alike and nothing else looks like it: over every template
// file under assets/prefabs and the Game scene itself, each object tagged
// "BarrierCube" or "deathWall" shows itself with the danger material on every
// renderer it has, and no other object's renderer wears that material.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "platform/render.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

bool deadly(const GameObject& o) { return o.tag() == "BarrierCube" || o.tag() == "deathWall"; }

struct LookCount {
  int deadly = 0, safe_renderers = 0;
};

void expect_danger_look_matches_tags(const GameObject& o, const std::string& where, LookCount& count) {
  const std::string at = where + "/" + o.name();
  int renderers = 0;
  for (const auto& c : o.components()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
    if (!r) continue;
    ++renderers;
    if (deadly(o))
      EXPECT_EQ(r->material, SurfaceMaterial::Danger) << at << " kills but does not look deadly";
    else
      EXPECT_EQ(r->material, SurfaceMaterial::Plain) << at << " is safe but looks deadly";
    count.safe_renderers += !deadly(o);
  }
  if (deadly(o)) {
    ++count.deadly;
    EXPECT_GT(renderers, 0) << at << " kills unseen";
  }
  const Transform& t = o.transform();
  for (int i = 0; i < t.child_count(); ++i)
    expect_danger_look_matches_tags(t.child(i)->game_object(), where, count);
}

TEST(DangerLook, EveryTemplateShowsWhatKillsAndOnlyThat) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  const std::filesystem::path assets = engine::assets_dir();
  std::vector<std::string> paths;
  for (const auto& e : std::filesystem::recursive_directory_iterator(assets / "prefabs"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      paths.push_back(std::filesystem::relative(e.path(), assets).generic_string());
  std::sort(paths.begin(), paths.end());
  ASSERT_GT(paths.size(), 50u);
  LookCount count;
  for (const std::string& path : paths) {
    std::string error;
    GameObject* root = w.loader().templates().template_root(path, error);
    ASSERT_NE(root, nullptr) << path << ": " << error;
    expect_danger_look_matches_tags(*root, path, count);
  }
  for (GameObject* o : scene::root_objects()) expect_danger_look_matches_tags(*o, "Game", count);
  // Both sides were really met: the walls, hazards and projectiles that kill, and
  // the floor, pads, buttons, stars and characters that do not.
  EXPECT_GT(count.deadly, 100);
  EXPECT_GT(count.safe_renderers, 20);
}

}  // namespace
