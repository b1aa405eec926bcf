/*
 * Replaces the running scene in two steps: stage() parses and prepares the new one without
 * touching the old, and activate() swaps it in and runs the hooks. load_now does both at once and
 * returns errors to its caller, while request_load and load_async leave the work to late_frame,
 * where errors go to fail(). In a background load the worker only reads and parses JSON into
 * AsyncLoad::Shared and then sets read_done; poll() takes over on the main thread, where templates
 * and objects have to be made.
 */
#include "engine/assets/scene_loader.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"
#include "engine/assets/scene_builder.h"
#include "platform/physics.h"

namespace engine {

// `desc` is on the heap before the addresses of its roots are taken, so they stay valid when the
// staged scene is handed on. It is declared first so that `tree`, which points into it, is
// destroyed before it.
struct StagedScene {
  std::unique_ptr<SceneDesc> desc;
  std::unique_ptr<PreparedTree> tree;  // points into desc
};

// ---- The worker's side of a background load ------------------------------------

struct AsyncLoad::Shared {
  std::atomic<float> progress{0};
  std::atomic<bool> allow{true};
  // Means that the worker has finished, not that it succeeded: a failed read of the scene file
  // sets it too, with `error` filled.
  std::atomic<bool> read_done{false};
  std::atomic<bool> done{false};
  std::atomic<bool> failed{false};
  // Written by the worker before read_done, read by the main thread after it.
  std::shared_ptr<FileDoc> scene_doc;
  std::vector<std::pair<std::string, std::shared_ptr<FileDoc>>> templates;
  std::optional<LoadError> error;
  mutable std::mutex error_mutex;  // error is read by error() from any thread
  std::thread worker;
};

namespace {

bool starts_with_any(const std::string& s, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (s.starts_with(p)) return true;
  return false;
}

// Texts in a file that may name templates. Only a guess, so that their files are
// read off the main thread too: the loader itself knows which fields are
// templates and reads what the guess missed.
void template_candidates(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() > 5 && s.ends_with(".json") && s.find('#') == std::string::npos &&
        !starts_with_any(s, {"/", ".", "sounds/", "models/", "animations/", "scenes/"}))
      out.push_back(s);
  } else if (j.is_structured()) {
    for (const auto& e : j) template_candidates(e, out);
  }
}

void read_files(AsyncLoad::Shared& s, const std::string& file, std::set<std::string> known) {
  s.progress = 0.05f;
  auto json = read_json_file(file);
  if (!json) {
    std::lock_guard lock(s.error_mutex);
    s.error = json.error();
    s.read_done = true;
    return;
  }
  s.scene_doc = std::make_shared<FileDoc>(FileDoc{file, std::move(json.value())});
  s.progress = 0.45f;
  std::vector<std::string> queue;
  template_candidates(s.scene_doc->json, queue);
  std::size_t fetched = 0;
  while (!queue.empty()) {
    std::string path = std::move(queue.back());
    queue.pop_back();
    // `known` starts with the templates the world has and grows with each path tried, so no
    // template is read twice and two that name each other can't keep the loop going.
    if (!known.insert(path).second) continue;
    auto t = read_json_file(asset_file(path));
    if (!t) continue;  // the main thread reports it where a field names it
    auto doc = std::make_shared<FileDoc>(FileDoc{asset_file(path), std::move(t.value())});
    template_candidates(doc->json, queue);
    s.templates.emplace_back(path, std::move(doc));
    ++fetched;
    // The share of files fetched, mapped onto 0.45 to 0.85: after the first file, with three paths
    // still queued, 0.45 + 0.4 * 1/4 = 0.55.
    s.progress = 0.45f + 0.4f * float(fetched) / float(fetched + queue.size());
  }
  s.progress = 0.85f;
  s.read_done = true;
}

}  // namespace

AsyncLoad::AsyncLoad(std::string name, std::string file, std::vector<std::string> known_templates)
    : name_(std::move(name)), shared_(std::make_shared<Shared>()) {
  std::set<std::string> known(known_templates.begin(), known_templates.end());
#ifdef __EMSCRIPTEN__
  // The page has no threads; its files are in memory already (the page fetched
  // them before the game started), so reading them here costs no wait.
  read_files(*shared_, file, std::move(known));
#else
  shared_->worker = std::thread(
      [s = shared_, file = std::move(file), known = std::move(known)] { read_files(*s, file, known); });
#endif
}

AsyncLoad::~AsyncLoad() { join(); }

// Can be called again and again: after the first join, or where no thread was started, the worker
// isn't joinable and this returns at once.
void AsyncLoad::join() {
  if (shared_->worker.joinable()) shared_->worker.join();
}

float AsyncLoad::progress() const { return shared_->done ? 1.0f : shared_->progress.load(); }
bool AsyncLoad::is_done() const { return shared_->done; }
bool AsyncLoad::allow_activation() const { return shared_->allow; }
void AsyncLoad::set_allow_activation(bool allow) { shared_->allow = allow; }
bool AsyncLoad::failed() const { return shared_->failed; }
std::optional<LoadError> AsyncLoad::error() const {
  std::lock_guard lock(shared_->error_mutex);
  return shared_->error;
}

// ---- The loader ----------------------------------------------------------------

SceneLoader::SceneLoader(World& world) : world_(world), templates_(world) {
  world_.add_system(this);
  world_.set_template_source(&templates_);
  report_ = [](const LoadError& e) { std::fprintf(stderr, "%s\n", e.text().c_str()); };
}

SceneLoader::~SceneLoader() {
  for (auto& a : async_) a->join();
}

SceneLoader* SceneLoader::current() {
  World* w = World::current();
  return w ? w->system<SceneLoader>() : nullptr;
}

LoadResult<std::unique_ptr<StagedScene>> SceneLoader::stage(std::shared_ptr<const FileDoc> doc,
                                                            std::string name) {
  auto staged = std::make_unique<StagedScene>();
  auto desc = parse_scene(std::move(doc), std::move(name), templates_.doc_context());
  if (!desc) return desc.error();
  staged->desc = std::make_unique<SceneDesc>(std::move(desc.value()));
  std::vector<const ObjectDesc*> roots;
  for (const auto& r : staged->desc->roots) roots.push_back(&r);
  auto tree = prepare(roots, false, templates_);
  if (!tree) return tree.error();
  staged->tree = std::move(tree.value());
  return staged;
}

void SceneLoader::activate(StagedScene& staged) { activate(*staged.desc, *staged.tree); }

void SceneLoader::activate(const SceneDesc& scene, PreparedTree& tree) {
  world_.begin_scene_change(scene.name);
  // Set before build and commit, so the first awake already finds the new scene's gravity.
  gravity_ = scene.gravity;
  physics::set_gravity(gravity_);
  {
    ObjectBatch batch(world_);
    build(world_, tree);
    batch.commit();  // every awake, then every on_enable
  }
  world_.end_scene_change();
}

// For loads during frames, which have no caller left to return an error to. load_now returns its
// error and leaves last_error_ alone.
void SceneLoader::fail(const LoadError& e) {
  last_error_ = e;
  if (report_) report_(e);
}

LoadStatus SceneLoader::load_now(std::string_view name) {
  if (world_.in_frame())
    platform_check_failed("SceneLoader::load_now inside a frame (use scene::load)",
                          std::string(name).c_str());
  auto json = read_json_file(scene_file(name));
  if (!json) return json.error();
  auto doc = std::make_shared<FileDoc>(FileDoc{scene_file(name), std::move(json.value())});
  auto staged = stage(std::move(doc), scene_name(name));
  if (!staged) return staged.error();
  activate(*staged.value());
  return {};
}

LoadStatus SceneLoader::load_now(const SceneDesc& scene) {
  if (world_.in_frame())
    platform_check_failed("SceneLoader::load_now inside a frame (use scene::load)", scene.name.c_str());
  std::vector<const ObjectDesc*> roots;
  for (const auto& r : scene.roots) roots.push_back(&r);
  auto tree = prepare(roots, false, templates_);
  if (!tree) return tree.error();
  activate(scene, *tree.value());
  return {};
}

void SceneLoader::request_load(std::string_view name) { requested_.emplace_back(name); }

std::shared_ptr<AsyncSceneLoad> SceneLoader::load_async(std::string_view name) {
  // Templates this world has already are not read again.
  auto load = std::shared_ptr<AsyncLoad>(
      new AsyncLoad(scene_name(name), scene_file(name), templates_.loaded_paths()));
  // The loader's own reference keeps the load going when the caller drops the returned handle.
  async_.push_back(load);
  return load;
}

// Moves one load forward, by both steps in one call if it can: staging once the reads are done,
// then activation if allowed. A load held back keeps staged_, and later calls go straight to the
// activation test.
void SceneLoader::poll(AsyncLoad& load) {
  AsyncLoad::Shared& s = *load.shared_;
  if (wait_for_reads_ && !s.read_done) load.join();  // the worker ends with read_done set
  if (!s.read_done || s.failed || s.done) return;
  if (!load.staged_) {
    load.join();
    std::optional<LoadError> error;
    {
      std::lock_guard lock(s.error_mutex);
      error = s.error;
    }
    if (!error) {
      // Handed over before stage() so that it can use these parsed files. Whatever it didn't take
      // is dropped right after, since the candidates were only a guess.
      for (auto& [path, doc] : s.templates) templates_.add_parsed(path, std::move(doc));
      s.templates.clear();
      auto staged = stage(std::move(s.scene_doc), load.name_);
      templates_.clear_parsed();
      if (staged)
        load.staged_ = std::move(staged.value());
      else
        error = staged.error();
    }
    if (error) {
      {
        std::lock_guard lock(s.error_mutex);
        s.error = error;
      }
      s.failed = true;
      fail(*error);
      return;
    }
    s.progress = 0.9f;
  }
  if (s.allow) {
    activate(*load.staged_);
    load.staged_.reset();
    // Set after activation, so hooks of the new scene that run inside activate() still see
    // is_done() false.
    s.done = true;
  }
}

void SceneLoader::late_frame(World&) {
  // Loads started in this frame's hooks are polled too: their files may be read by now.
  for (std::size_t i = 0; i < async_.size(); ++i) {
    // The loop goes by index because a load_async from a hook may reallocate async_; the size test
    // then picks up the new load in the same frame.
    auto keep = async_[i];  // activation may start new loads
    poll(*keep);
  }
  std::erase_if(async_, [](const std::shared_ptr<AsyncLoad>& a) { return a->is_done() || a->failed(); });

  std::vector<std::string> requested;
  // Requests made by hooks during the activations below land in the emptied requested_ and wait
  // for the next late_frame, so a scene that requests itself on awake can't loop here forever. Two
  // requests from one frame both run, in order, and the later one stays if it loads.
  requested.swap(requested_);
  for (const std::string& name : requested) {
    auto json = read_json_file(scene_file(name));
    if (!json) {
      fail(json.error());
      continue;
    }
    auto doc = std::make_shared<FileDoc>(FileDoc{scene_file(name), std::move(json.value())});
    auto staged = stage(std::move(doc), scene_name(name));
    if (!staged) {
      fail(staged.error());
      continue;
    }
    activate(*staged.value());
  }
}

}  // namespace engine

// ---- platform/scene_loading.h --------------------------------------------------

namespace {
// Unlike current(), this treats a missing loader as a failed check, as scene::load has no result
// to report it through.
engine::SceneLoader& loader() {
  engine::SceneLoader* l = engine::SceneLoader::current();
  if (!l) platform_check_failed("scene loading", "the current world has no SceneLoader");
  return *l;
}
}  // namespace

void scene::load(std::string_view name) { loader().request_load(name); }

std::shared_ptr<AsyncSceneLoad> scene::load_async(std::string_view name) { return loader().load_async(name); }
