#pragma once
// Scenes by name, replaced whole: the WorldSystem behind scene::load and
// scene::load_async (platform/scene_loading.h) and the world's template source.
//
//   engine::SceneLoader loader(world);          // joins the world's systems
//   if (auto s = loader.load_now("Game"); !s)   // the first scene, before frames run
//     { fprintf(stderr, "%s\n", s.error().text().c_str()); return 1; }
//
// A scene is replaced only by a file that was read, parsed, checked and built
// off the scene in full: a refused file leaves the running scene as it was and
// runs no hook of the new one. The new scene's awakes all run before any of its
// on_enable and start hooks; objects kept alive stay.
//
// Main thread, except where noted. The constructor joins the world's systems and
// becomes its template source; keep the loader as long as the world runs frames.
// Its destructor does not touch the world (which may be gone already).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_error.h"
#include "engine/assets/scene_doc.h"
#include "engine/assets/template_store.h"
#include "engine/core/world.h"
#include "platform/scene_loading.h"

namespace engine {

class AsyncLoad;
struct PreparedTree;
struct StagedScene;

class SceneLoader : public WorldSystem {
 public:
  explicit SceneLoader(World& world);
  ~SceneLoader() override;
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // The loader of the current world (nullptr when it has none).
  static SceneLoader* current();

  TemplateStore& templates() { return templates_; }

  // Replaces the scene at once. Outside a frame only (at start, in tests); inside
  // frames use request_load. `name` is a scene name ("Game") or a .json path.
  LoadStatus load_now(std::string_view name);
  // The same from a scene parsed already (parse_scene with templates().doc_context()).
  // Loading only reads the description, so one description can load its scene
  // again and again (a test that plays a scene hundreds of times parses it once).
  LoadStatus load_now(const SceneDesc& scene);
  // scene::load: replaces the scene at the end of this frame (late_frame).
  void request_load(std::string_view name);
  // scene::load_async: the files are read and parsed on a worker thread.
  std::shared_ptr<AsyncSceneLoad> load_async(std::string_view name);

  // A refused load during frames is reported once through this (default: the
  // error's text on stderr) and kept as last_error().
  void set_error_report(std::function<void(const LoadError&)> report) { report_ = std::move(report); }
  const std::optional<LoadError>& last_error() const { return last_error_; }

  // Headless runs must repeat frame for frame: with this on, a background load's
  // file reads are waited for at the end of the frame that started it, so the frame
  // in which it can activate never depends on how fast the disk was.
  void set_wait_for_reads(bool wait) { wait_for_reads_ = wait; }

  // The running scene's gravity (its "settings"), units/s².
  Vec3 gravity() const { return gravity_; }

  void late_frame(World& world) override;

 private:
  LoadResult<std::unique_ptr<StagedScene>> stage(std::shared_ptr<const FileDoc> doc, std::string name);
  void activate(StagedScene& staged);
  void activate(const SceneDesc& scene, PreparedTree& tree);
  void fail(const LoadError& e);
  void poll(AsyncLoad& load);

  World& world_;
  TemplateStore templates_;
  std::vector<std::string> requested_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::function<void(const LoadError&)> report_;
  std::optional<LoadError> last_error_;
  Vec3 gravity_{0, -9.81f, 0};
  bool wait_for_reads_ = false;
};

// A background load (scene::load_async). progress() rises to 0.9 while the files
// are read and checked, and stays there while activation is held back; is_done()
// and progress() 1 once the scene has replaced the old one. A refused load
// reports its error once, keeps the running scene, and never becomes done.
class AsyncLoad : public AsyncSceneLoad {
 public:
  ~AsyncLoad() override;
  float progress() const override;
  bool is_done() const override;
  bool allow_activation() const override;
  void set_allow_activation(bool allow) override;

  bool failed() const;
  std::optional<LoadError> error() const;
  // Blocks until the worker has read every file of the scene (or failed): the
  // load then waits only for the main thread. For tools and tests that must
  // not depend on how fast the disk is. Main thread.
  void wait_for_reads() { join(); }
  const std::string& scene() const { return name_; }

  struct Shared;  // what the worker thread and the main thread share

 private:
  friend class SceneLoader;
  explicit AsyncLoad(std::string name, std::string file, std::vector<std::string> known_templates);
  void join();

  std::string name_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<StagedScene> staged_;
};

}  // namespace engine
