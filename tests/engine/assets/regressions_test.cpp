// Inputs that once crashed, hung or aborted a reader (most found by the fuzz
// targets of fuzz/), kept under tests/regressions/KIND/: each must now be read
// to an answer, a refusal naming the file or a value.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/animation/controller.h"
#include "engine/app/play_script.h"
#include "engine/assets/file_text.h"
#include "engine/assets/json_file.h"
#include "engine/audio/sound_recipe.h"
#include "engine/gather/voxel_model.h"
#include "engine/services/settings_file.h"

namespace {

namespace fs = std::filesystem;

// "" when the reader answered as it should, else what went wrong.
std::string read_as(const std::string& kind, const std::string& file, const std::string& text) {
  auto refusal_names_file = [&](const std::string& error) {
    return error.find(file) != std::string::npos ? std::string() : "a refusal without the file: " + error;
  };
  if (kind == "settings") {
    auto r = engine::read_settings(text, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  if (kind == "scene") {
    auto r = engine::parse_json_text(text, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  if (kind == "model") {
    auto r = engine::parse_voxel_model(text, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  if (kind == "animation") {
    auto r = engine::parse_controller(text, file, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  if (kind == "sound") {
    auto r = engine::parse_sound_recipe(text, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  if (kind == "play_script") {
    auto r = engine::parse_play_script(text, file);
    return r ? "" : refusal_names_file(r.error().text());
  }
  return "no reader for the folder " + kind;
}

TEST(Regressions, EveryKeptInputIsReadToAnAnswer) {
  const fs::path root = fs::path(GR_SOURCE_DIR) / "tests" / "regressions";
  int files = 0;
  for (const auto& kind : fs::directory_iterator(root)) {
    if (!kind.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(kind.path())) {
      engine::FileText t = engine::read_file_text(f.path().string());
      ASSERT_TRUE(t.ok()) << f.path() << ": " << t.message;
      EXPECT_EQ(read_as(kind.path().filename().string(), f.path().filename().string(), t.text), "")
          << f.path();
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
