/*
 * Loads scenes into a test world and swaps in a throwaway assets folder, turning a refused scene
 * or an uncreatable folder into a GoogleTest failure.
 */
#include "support/scene_test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets_dir.h"

// The base is built first, so world() is ready here; the base owns the loader and loader_ only
// borrows it.
SceneTestWorld::SceneTestWorld() : loader_(&add_system<engine::SceneLoader>(world())) {}

bool SceneTestWorld::load(std::string_view name) {
  auto status = loader_->load_now(name);
  if (!status) ADD_FAILURE() << status.error().text();
  return status.ok();
}

TempAssets::TempAssets() : previous_(engine::assets_dir()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "gr-assets-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  dir_ = pattern;
  engine::set_assets_dir(dir_);
}

TempAssets::~TempAssets() {
  // Restored before the delete, so the engine's setting never names a removed folder.
  engine::set_assets_dir(previous_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TempAssets::write(const std::string& relative, std::string_view text) const {
  std::filesystem::path p = std::filesystem::path(dir_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
