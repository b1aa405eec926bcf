#pragma once
// Scene files in tests.
//
//   SceneTestWorld w;                 // a TestWorld with a SceneLoader
//   ASSERT_TRUE(w.load("Sandbox"));   // assets/scenes/Sandbox.json; a refusal fails the test
//   w.step(10);
//
//   TempAssets files;                 // an empty assets folder, current while it lives
//   files.write("scenes/A.json", R"({"objects": []})");

#include <string>
#include <string_view>

#include "engine/assets/scene_loader.h"
#include "support/test_world.h"

class SceneTestWorld : public TestWorld {
 public:
  SceneTestWorld();
  engine::SceneLoader& loader() { return *loader_; }
  // Loads the scene now (between frames); on refusal adds a test failure with the
  // error's text and returns false.
  bool load(std::string_view name);

 private:
  engine::SceneLoader* loader_;
};

// A temporary assets folder (removed at the end), made the assets folder while it
// lives; the previous folder comes back afterwards.
class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // Writes `text` to `relative` ("scenes/A.json"), making folders as needed.
  void write(const std::string& relative, std::string_view text) const;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string previous_;
};
