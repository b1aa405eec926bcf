#pragma once
// Templates (prefabs): each file is loaded once per world and kept as a tree of
// template objects, outside the scene (no hooks, no physics, no rendering, not
// found by searches). TemplateRef::root() and scene::instantiate reach it
// through World::template_source().
//
// Main thread. The store lives as long as its world (the world owns the trees).

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/load_error.h"
#include "engine/assets/scene_doc.h"
#include "engine/core/world.h"

namespace engine {

class TemplateStore : public TemplateSource {
 public:
  explicit TemplateStore(World& world) : world_(world) {}

  // Templates that name templates nest at most this deep (the game's go three
  // deep), so no chain of files can run the loader out of stack.
  static constexpr int kMaxDepth = 32;

  // Loads the template at `path` (under assets/) unless it is loaded already.
  // A missing file is "missing_template" without a file (the referring field is
  // the place); a broken one gives that file's own error. Failures are not kept:
  // a later call tries again.
  LoadStatus load(const std::string& path);
  // The template's root description (for instances in scene files), loading it.
  LoadResult<const ObjectDesc*> description(const std::string& path);

  // TemplateSource: the built root, loading on first use.
  GameObject* template_root(std::string_view path, std::string& error) override;

  // A file that a background load has read and parsed already, by asset path.
  // Any thread.
  void add_parsed(const std::string& path, std::shared_ptr<FileDoc> doc);
  bool has_parsed(const std::string& path) const;
  // Forgets parsed files that no load took (they may go stale on disk).
  void clear_parsed();

  std::size_t loaded_count() const { return entries_.size(); }
  std::vector<std::string> loaded_paths() const;
  // Files read from disk by this store (not counting add_parsed ones).
  int files_read() const { return files_read_; }

  // What parsing a file needs: registered types, instances through this store.
  DocContext doc_context();

 private:
  enum class State { Parsing, Building, Ready };
  struct Entry {
    State state = State::Parsing;
    std::shared_ptr<const FileDoc> doc;
    std::unique_ptr<ObjectDesc> desc;
    GameObject* root = nullptr;
  };
  Entry* find(const std::string& path);

  World& world_;
  int depth_ = 0;  // loads under way, one inside the other
  std::map<std::string, Entry, std::less<>> entries_;
  // The roots of ready templates by path, for the look-up of every instantiate (a
  // level build makes hundreds): one hash and one comparison instead of a walk
  // down the tree of paths. Ready entries are never removed.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, GameObject*, PathHash, std::equal_to<>> ready_;
  std::string last_path_;  // the latest ready template asked for, and its root
  GameObject* last_root_ = nullptr;
  mutable std::mutex parsed_mutex_;
  std::map<std::string, std::shared_ptr<FileDoc>, std::less<>> parsed_;
  int files_read_ = 0;
};

}  // namespace engine
