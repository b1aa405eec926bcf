/*
 * Keeps process-wide registries of asset checks by kind and asset fields by type, both guarded by
 * one mutex. Checks run outside that lock, and cached_file_check() wraps a file reader so that
 * unchanged files are not read again.
 */
#include "engine/assets/asset_checks.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "engine/assets/assets_dir.h"

namespace engine {
namespace {

std::mutex g_mutex;
// Built on first use, so registering from another file's static initialiser works in any order.
// Callers hold g_mutex while using the reference.
std::map<std::string, AssetCheck, std::less<>>& checks() {
  static std::map<std::string, AssetCheck, std::less<>> m;
  return m;
}
std::vector<AssetField>& fields() {
  static std::vector<AssetField> v;
  return v;
}

}  // namespace

void register_asset_check(const std::string& kind, AssetCheck check) {
  std::lock_guard lock(g_mutex);
  checks()[kind] = std::move(check);
}

bool has_asset_check(const std::string& kind) {
  std::lock_guard lock(g_mutex);
  return checks().count(kind) > 0;
}

std::optional<LoadError> check_asset(const std::string& kind, const std::string& asset_path) {
  AssetCheck check;
  {
    std::lock_guard lock(g_mutex);
    auto it = checks().find(kind);
    // An unknown kind gives the same result as a passed check; has_asset_check() tells them apart.
    if (it == checks().end()) return std::nullopt;
    // Copied so the lock can be released: a check that registers something itself would otherwise
    // deadlock.
    check = it->second;
  }
  return check(asset_path);
}

AssetCheck cached_file_check(std::function<std::optional<LoadError>(const std::string& file)> read) {
  struct Cache {
    std::mutex mutex;
    // file -> (size, modification time in ns, the answer)
    std::map<std::string, std::tuple<long long, long long, std::optional<LoadError>>> answers;
  };
  // Shared, so copies of the returned check, such as the one check_asset() makes, use one cache.
  auto cache = std::make_shared<Cache>();
  return [cache, read = std::move(read)](const std::string& asset_path) -> std::optional<LoadError> {
    std::string file = asset_file(asset_path);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return read(file);  // missing: let the reader say so
    long long size = st.st_size;
    long long mtime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    {
      std::lock_guard lock(cache->mutex);
      auto it = cache->answers.find(file);
      if (it != cache->answers.end() && std::get<0>(it->second) == size && std::get<1>(it->second) == mtime)
        return std::get<2>(it->second);
    }
    // Read without the lock, so two threads may both read a file and the later answer stays. The
    // stamp predates the read: if the file's stamp changes meanwhile, the next call reads again.
    std::optional<LoadError> answer = read(file);
    std::lock_guard lock(cache->mutex);
    cache->answers[file] = {size, mtime, answer};
    return answer;
  };
}

void register_asset_field(AssetField field) {
  std::lock_guard lock(g_mutex);
  for (AssetField& f : fields())
    if (f.type == field.type && f.field == field.field) {
      // The same type and field replaces the earlier entry in its old position.
      f = std::move(field);
      return;
    }
  fields().push_back(std::move(field));
}

std::vector<AssetField> asset_fields_of(const std::string& type) {
  std::lock_guard lock(g_mutex);
  std::vector<AssetField> out;
  for (const AssetField& f : fields())
    if (f.type == type) out.push_back(f);
  return out;
}

}  // namespace engine
