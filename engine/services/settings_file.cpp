#include "engine/services/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/assets/json_file.h"
#include "engine/assets/value_codec.h"

namespace engine {

nlohmann::ordered_json settings_to_json(const SettingsMap& values) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      j[key] = *i;
    else
      j[key] = std::get<std::string>(value);
  }
  return j;
}

std::string settings_to_text(const SettingsMap& values) {
  // Invalid UTF-8 in a text must not make the writer throw: replace it.
  return settings_to_json(values).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

LoadResult<SettingsRead> read_settings(std::string_view text, const std::string& file) {
  auto parsed = parse_json_text(text, file);
  if (!parsed) return parsed.error();
  const nlohmann::json& j = parsed.value();
  if (!j.is_object()) return LoadError{"wrong_type", file, "", "expected an object of keys and values", ""};
  SettingsRead out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    auto drop = [&](std::string why) {
      out.dropped.push_back(LoadError{"bad_value", file, pointer_child("", it.key()), std::move(why), ""});
    };
    if (v.is_string()) {
      out.values[it.key()] = v.get<std::string>();
    } else if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        drop("integer out of the 32-bit range");
      else
        out.values[it.key()] = static_cast<int>(u);
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        drop("integer out of the 32-bit range");
      else
        out.values[it.key()] = static_cast<int>(i);
    } else if (v.is_number_float()) {
      // 250000.0: an integer written by a tool that knows only doubles.
      double d = v.get<double>();
      if (d != std::floor(d))
        drop("expected a 32-bit integer or a text, got " + brief(v));
      else if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        drop("integer out of the 32-bit range");
      else
        out.values[it.key()] = static_cast<int>(d);
    } else {
      drop("expected a 32-bit integer or a text, got " + brief(v));
    }
  }
  return out;
}

LoadStatus parse_settings(std::string_view text, const std::string& file, SettingsMap& out) {
  auto r = read_settings(text, file);
  if (!r) {
    out.clear();
    return r.error();
  }
  out = std::move(r->values);
  if (!r->dropped.empty()) return r->dropped.front();
  return {};
}

std::string kept_aside_name(const std::string& path, int n) {
  return n == 0 ? path + ".corrupt" : path + ".corrupt." + std::to_string(n);
}

namespace {
constexpr int kMaxKeptAside = 10000;
}

std::string keep_aside_by_rename(const std::string& path, std::string& error) {
  for (int n = 0; n < kMaxKeptAside; ++n) {
    std::string aside = kept_aside_name(path, n);
#ifdef __EMSCRIPTEN__
    // The page's in-memory files have no no-replace rename, and no other
    // process shares them: a name not taken now is still free when renaming.
    if (::access(aside.c_str(), F_OK) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    break;
#else
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // A file system without no-replace renames: a new link cannot replace either.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    break;
#endif
  }
  error = std::strerror(errno);
  return {};
}

std::string keep_aside_copy(const std::string& path, std::string_view text, std::string& error) {
  for (int n = 0; n < kMaxKeptAside; ++n) {
    std::string aside = kept_aside_name(path, n);
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (ok && left > 0) {
      ssize_t w = ::write(fd, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        ok = false;
      else {
        p += w;
        left -= static_cast<std::size_t>(w);
      }
    }
    ok = ok && ::fsync(fd) == 0;
    int saved = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok) return aside;
    ::unlink(aside.c_str());
    errno = saved;
    break;
  }
  error = std::strerror(errno);
  return {};
}

std::string temporary_name_for(const std::string& path) {
  // One name per process: two games sharing a folder never write into each other's file.
  return path + ".tmp." + std::to_string(::getpid());
}

namespace {

std::string failure(const char* step, const std::string& path) {
  return std::string(step) + " " + path + ": " + std::strerror(errno);
}

std::string folder_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string replace_file_atomically(const std::string& path, std::string_view text) {
  const std::string tmp = temporary_name_for(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failure("cannot create", tmp);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string err = failure("cannot write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return err;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a power cut
  // could leave an empty file under the real name.
  if (::fsync(fd) != 0) {
    std::string err = failure("cannot sync", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return err;
  }
  if (::close(fd) != 0) {
    std::string err = failure("cannot close", tmp);
    ::unlink(tmp.c_str());
    return err;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string err = failure("cannot rename onto", path);
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename itself lives in the folder: sync it so it survives a power cut.
  const std::string folder = folder_of(path);
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);  // best effort: some file systems refuse to sync folders
    ::close(dfd);
  }
  return {};
}

}  // namespace engine
