/*
 * Holds the settings in a map in memory and passes that map to a background writer when it has
 * changed. Getters and setters touch the map alone; end_frame() submits it at most once however
 * many keys were set, and close() and flush() go through end_frame() so the last changes are
 * included. Without a writer, as before open(), after close() or when open() gives up, the same
 * calls work on memory only. The free functions at the end reach whichever store is current.
 */
#include "engine/app/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/app/settings_writer.h"

namespace fs = std::filesystem;

namespace engine {

void SettingsStore::report_to_stderr(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { close(); }

namespace {

// Temporary files of writers that were killed mid-write: "settings.json.tmp.<pid>"
// whose process is gone. A live process's file is left alone.
void remove_stale_temporaries(const std::string& folder) {
  std::error_code ec;
  const std::string prefix = "settings.json.tmp.";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // Takes only names that end in a positive number: "settings.json.tmp.12x" is skipped. The sign
    // test also matters to kill(), where 0 or a negative id means a process group.
    if (!end || *end != '\0' || pid <= 0) continue;
    // Signal 0 sends nothing and just tests for the process. Only ESRCH proves it gone; EPERM
    // means it lives under another user. Our own id counts as stale because ids are reused and
    // open() has not made its writer yet.
    bool gone = pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if (gone) fs::remove(entry.path(), ec);
  }
}

// 0, or the errno of the failure.
int read_whole_file(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close() may overwrite errno.
      int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return 0;
}

}  // namespace

void SettingsStore::open(const std::string& folder, Report report) {
  // Must come before the map is emptied: it submits the previous folder's unsaved changes.
  close();
  values_.clear();
  dirty_ = false;
  path_.clear();

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    report("settings: cannot create the folder " + folder + ": " +
           (ec ? ec.message() : std::string("not a folder")) + "; settings are kept in memory only");
    return;
  }
  const std::string path = (fs::path(folder) / "settings.json").string();

  std::string text;
  int read_errno = read_whole_file(path, text);
  if (read_errno != 0) {
    // A missing file is a normal first run and goes on with an empty map. After any other error no
    // writer is made, so a file that could not be read is never overwritten.
    if (read_errno != ENOENT) {
      report("settings: cannot read " + path + ": " + std::strerror(read_errno) +
             "; settings are kept in memory only and the file is left as it is");
      return;
    }
  } else {
    if (auto error = parse_settings(text, values_)) {
      const std::string aside = path + ".corrupt";
      // The place is either a JSON pointer or a line and column: "/HighScore" gives
      // "settings.json: /HighScore", while "3:7" gives "settings.json:3:7".
      std::string where = error->place.empty() ? path
                          : error->place[0] == '/' ? path + ": " + error->place
                                                   : path + ":" + error->place;
      std::string line = "settings: " + where + ": " + error->message;
      if (::rename(path.c_str(), aside.c_str()) == 0) {
        line += "; kept aside as " + aside + ", starting with empty settings";
      } else {
        // Without a copy aside, overwriting would lose the file: stay in memory.
        report(line + "; cannot keep it aside (" + std::strerror(errno) +
               "), so settings are kept in memory only");
        return;
      }
      report(line);
    }
  }

  remove_stale_temporaries(folder);
  path_ = path;
  // The writer is created last, so each early return above leaves the store in memory-only mode.
  writer_ = std::make_unique<SettingsWriter>(path_, std::move(report));
}

void SettingsStore::close() {
  if (!writer_) return;
  end_frame();
  writer_.reset();  // the writer's destructor writes what is pending
}

// A missing key and a key that holds a text both read as 0; has_key() tells a stored 0 from a
// missing key.
int SettingsStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* i = std::get_if<int>(&it->second);
  return i ? *i : 0;
}

std::string SettingsStore::get_string(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string();
}

bool SettingsStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::set_int(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (const int* i = std::get_if<int>(&it->second); i && *i == value) {
    return;  // unchanged: no write
  } else {
    // Also reached when the key held a text: going from "5" to 5 changes the kind and counts as a
    // change.
    it->second = value;
  }
  changed();
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else if (const std::string* s = std::get_if<std::string>(&it->second); s && *s == value) {
    return;
  } else {
    it->second = std::string(value);
  }
  changed();
}

void SettingsStore::clear() {
  // Clearing an empty store changes nothing, so it causes no write.
  if (values_.empty()) return;
  values_.clear();
  changed();
}

void SettingsStore::end_frame() {
  if (!dirty_) return;
  // The mark is dropped even without a writer; the values then simply stay in memory.
  dirty_ = false;
  if (writer_) writer_->submit(values_);
}

void SettingsStore::flush() {
  // Submit before waiting, or the newest changes would not be part of what is waited for.
  end_frame();
  if (writer_) writer_->wait_idle();
}

int SettingsStore::files_written() const { return writer_ ? writer_->files_written() : 0; }

namespace {
// Borrowed, not owned: a store set here must outlive its use, or be replaced with nullptr before
// it is destroyed.
SettingsStore* g_current = nullptr;
}

SettingsStore& current_settings() {
  if (g_current) return *g_current;
  // Built on first use and not opened here, so it stays in memory until a caller opens it.
  static SettingsStore process_store;
  return process_store;
}

void set_current_settings(SettingsStore* store) { g_current = store; }

std::string default_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if unset.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/grumlet-run";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    // Without a usable HOME, the password database supplies the home folder; if that fails too,
    // the result is empty.
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || !home[0]) return {};
  return std::string(home) + "/.local/share/grumlet-run";
}

}  // namespace engine

// platform/settings.h
namespace settings {

// The current store is looked up on every call, so switching stores takes effect at once.
int get_int(std::string_view key) { return engine::current_settings().get_int(key); }
std::string get_string(std::string_view key) { return engine::current_settings().get_string(key); }
bool has_key(std::string_view key) { return engine::current_settings().has_key(key); }
void set_int(std::string_view key, int value) { engine::current_settings().set_int(key, value); }
void set_string(std::string_view key, std::string_view value) { engine::current_settings().set_string(key, value); }

}  // namespace settings
