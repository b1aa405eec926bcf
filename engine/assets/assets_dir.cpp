/*
 * Resolves the folder that holds the game's assets and turns the names that content uses into
 * paths below it. assets_dir() looks the folder up again on each call, so set_assets_dir() changes
 * only the paths built after it. asset_file() and scene_file() just join texts; check_asset_path()
 * is a separate step that a caller takes before it uses a path from content.
 */
#include "engine/assets/assets_dir.h"

#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;  // async loads read the folder from their worker thread
std::string g_dir;

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

std::string assets_dir() {
  std::lock_guard lock(g_mutex);
  if (!g_dir.empty()) return g_dir;
  if (const char* env = std::getenv("GR_ASSETS_DIR"); env && *env) return env;
  return GR_ASSETS_DIR;
}

// Trailing slashes go because asset_file() adds its own: "/data/assets//" becomes "/data/assets",
// while a lone "/" stays. An empty text hands the choice back to the environment variable or the
// build.
void set_assets_dir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::lock_guard lock(g_mutex);
  g_dir = std::move(dir);
}

std::string asset_file(std::string_view relative) { return assets_dir() + "/" + std::string(relative); }

namespace {

// Why `relative` is not a path inside assets/, or nullptr.
const char* path_problem(std::string_view relative) {
  if (relative.empty()) return "an empty path";
  if (relative.find('\0') != std::string_view::npos) return "a path with a NUL character";
  if (relative[0] == '/') return "a path under assets/ is written without a leading \"/\"";
  std::size_t start = 0;
  // Whole parts are compared, so "a..b/c" passes and "a/../b" is refused at its second part. The
  // last part has no slash after it; its end becomes the size, and start then moves past it, which
  // ends the loop.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..")
      return "a path under assets/ may not climb out with \"..\"";
    start = end + 1;
  }
  return nullptr;
}

}  // namespace

LoadStatus check_asset_path(std::string_view relative, std::string_view kind) {
  const char* why = path_problem(relative);
  if (!why) return {};
  // Picks the article for the message: "an animation path", but "a model path".
  const bool vowel = !kind.empty() && std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
  return LoadError{"bad_value", "", "",
                   "\"" + std::string(relative) + "\" is not " + (vowel ? "an " : "a ") + std::string(kind) +
                       " path: " + why,
                   ""};
}

std::string scene_file(std::string_view name) {
  if (ends_with(name, ".json")) return std::string(name);
  return asset_file("scenes/" + std::string(name) + ".json");
}

std::string scene_name(std::string_view name_or_path) {
  if (!ends_with(name_or_path, ".json")) return std::string(name_or_path);
  std::string_view s = name_or_path.substr(0, name_or_path.size() - 5);
  if (auto slash = s.rfind('/'); slash != std::string_view::npos) s = s.substr(slash + 1);
  return std::string(s);
}

}  // namespace engine
