/*
 * Finds controllers by asset path in one mutex-guarded map, reading a file on the first request
 * for it and remembering refusals as well as successes. Both query functions share the lookup, so
 * whichever runs first does the reading and prints any error, and the other finds the entry ready.
 */
#include "engine/animation/controller_library.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "engine/assets/asset_checks.h"
#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"

namespace engine {
namespace {

struct Cached {
  std::shared_ptr<const Controller> controller;  // nullptr: refused
  std::optional<LoadError> error;
};
std::mutex g_mutex;
std::map<std::string, Cached, std::less<>> g_cache;

// Call with g_mutex held. The reference points into g_cache: later inserts leave it valid but a
// clear does not, so callers copy what they need before unlocking.
const Cached& cached(std::string_view path) {
  // By folder too: tests switch the assets folder.
  std::string key = assets_dir() + "\n" + std::string(path);
  if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
  Cached c;
  if (LoadStatus s = check_asset_path(path, "animation"); !s) {
    c.error = s.error();
  } else {
    auto result = read_controller_file(asset_file(path), std::string(path));
    if (result)
      c.controller = result.value();
    else
      c.error = result.error();
  }
  if (c.error) std::fprintf(stderr, "animation: %s\n", c.error->text().c_str());
  return g_cache.emplace(std::move(key), std::move(c)).first->second;
}

}  // namespace

std::shared_ptr<const Controller> load_controller(std::string_view path) {
  std::lock_guard lock(g_mutex);
  return cached(path).controller;
}

std::optional<LoadError> controller_error(std::string_view path) {
  std::lock_guard lock(g_mutex);
  return cached(path).error;
}

void clear_controller_cache() {
  std::lock_guard lock(g_mutex);
  g_cache.clear();
}

}  // namespace engine
