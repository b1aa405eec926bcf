#include "engine/audio/clip_library.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/assets/json_file.h"
#include "engine/audio/synth.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

using ClipFuture = std::shared_future<std::shared_ptr<const AudioClip>>;

std::mutex g_mutex;
// A clip being made, or made (nullptr: refused). Synthesis runs outside the
// lock, so asking for a ready clip never waits behind a long one being made.
struct Key {
  std::string path;
  int rate;
  bool length_only;
  bool operator<(const Key& o) const {
    return std::tie(path, rate, length_only) < std::tie(o.path, o.rate, o.length_only);
  }
};
std::map<Key, ClipFuture> g_clips;
std::map<std::string, bool, std::less<>> g_reported;

std::shared_ptr<const AudioClip> make_clip(const std::string& path, int sample_rate, bool length_only) {
  if (LoadStatus s = check_asset_path(path, "sound"); !s) {
    std::lock_guard lock(g_mutex);
    if (!g_reported[path]) std::fprintf(stderr, "audio: %s\n", s.error().text().c_str());
    g_reported[path] = true;
    return nullptr;
  }
  auto recipe = read_sound_recipe(asset_file(path));
  if (!recipe) {
    std::lock_guard lock(g_mutex);
    if (!g_reported[path]) std::fprintf(stderr, "audio: %s\n", recipe.error().text().c_str());
    g_reported[path] = true;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  if (length_only) {
    clip->sample_rate = sample_rate;
    clip->frames = clip_frames(recipe.value(), sample_rate);
  } else {
    *clip = synthesize(recipe.value(), sample_rate);
  }
  clip->name = path;
  return clip;
}

}  // namespace

std::shared_ptr<const AudioClip> clip_for(std::string_view path, int sample_rate, bool length_only) {
  if (path.empty()) return nullptr;
  Key key{std::string(path), sample_rate, length_only};
  std::optional<std::promise<std::shared_ptr<const AudioClip>>> mine;
  ClipFuture future;
  {
    std::lock_guard lock(g_mutex);
    if (auto it = g_clips.find(key); it != g_clips.end()) {
      future = it->second;  // made, or being made on another thread
    } else {
      mine.emplace();
      future = mine->get_future().share();
      g_clips.emplace(key, future);
    }
  }
  if (mine) mine->set_value(make_clip(key.path, sample_rate, length_only));
  return future.get();
}

std::vector<std::string> sound_recipe_paths() {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(assets_dir()) / "sounds", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      paths.push_back("sounds/" + entry.path().filename().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

int preload_clips(int sample_rate, const std::atomic<bool>* cancel) {
  int refused = 0;
  for (const std::string& p : sound_recipe_paths()) {
    if (cancel && cancel->load()) break;
    refused += clip_for(p, sample_rate) ? 0 : 1;
  }
#if defined(__GLIBC__)
  // The recipes' documents and the synthesis buffers of the small clips were
  // freed between the clips that stay: the pages under those holes go back.
  malloc_trim(0);
#endif
  return refused;
}

}  // namespace engine
