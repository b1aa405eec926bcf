#include "engine/animation/controller_library.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "engine/assets/assets_dir.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const Controller>, std::less<>> g_cache;  // nullptr: refused

}  // namespace

std::shared_ptr<const Controller> load_controller(std::string_view path) {
  std::lock_guard lock(g_mutex);
  if (auto it = g_cache.find(path); it != g_cache.end()) return it->second;
  auto result = read_controller_file(asset_file(path), std::string(path));
  std::shared_ptr<const Controller> c;
  if (result) {
    c = result.value();
  } else {
    std::fprintf(stderr, "animation: %s\n", result.error().text().c_str());
  }
  g_cache.emplace(std::string(path), c);
  return c;
}

void clear_controller_cache() {
  std::lock_guard lock(g_mutex);
  g_cache.clear();
}

}  // namespace engine
