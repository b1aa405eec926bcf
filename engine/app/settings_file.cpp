#include "engine/app/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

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

namespace {

// "/key" with '~' and '/' escaped. Built by appending: GCC 12 warns falsely
// (-Wrestrict) about "literal" + std::string in optimised builds.
std::string pointer_to(std::string_view key) {
  std::string out = "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// nlohmann reports a byte offset; people want a line and a column.
std::string line_column(std::string_view text, std::size_t byte) {
  std::size_t end = byte > 0 ? std::min(byte - 1, text.size()) : 0;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') { ++line; column = 1; }
    else ++column;
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

std::optional<SettingsParseError> parse_settings(std::string_view text, SettingsMap& out) {
  out.clear();
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.what() reads "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::string what = e.what();
    auto colon = what.find(": ");
    std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
    return SettingsParseError{line_column(text, e.byte), "bad JSON: " + detail};
  }
  if (!j.is_object()) return SettingsParseError{"", "expected an object of keys and values"};
  SettingsMap values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      values[it.key()] = v.get<std::string>();
    } else if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return SettingsParseError{pointer_to(it.key()), "integer out of the 32-bit range"};
      values[it.key()] = static_cast<int>(u);
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return SettingsParseError{pointer_to(it.key()), "integer out of the 32-bit range"};
      values[it.key()] = static_cast<int>(i);
    } else {
      return SettingsParseError{pointer_to(it.key()), "expected a 32-bit integer or a text"};
    }
  }
  out = std::move(values);
  return std::nullopt;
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
