/*
 * Keeps the game's settings in memory as keys with an integer or a text, loads them from
 * settings.json in a folder and hands changes to a background writer. Opening reads the file, sets
 * damaged input aside and creates the writer last, so an early return leaves a store that works in
 * memory only. Setters alter the map, and the end of a frame submits the whole map once if
 * something changed. Reads can alter state too: asking for a loaded value as the wrong kind sets
 * the file aside and drops that key. The free functions at the end forward to whichever store is
 * current.
 */
#include "engine/services/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/assets/file_text.h"
#include "engine/assets/json_file.h"
#include "engine/assets/number_text.h"
#include "engine/assets/value_codec.h"
#include "engine/services/settings_writer.h"

namespace fs = std::filesystem;

namespace engine {

void SettingsStore::report_to_stderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { close(); }

namespace {

// Temporary files of writers that were killed mid-write: "settings.json.tmp.<pid>"
// whose process is gone. A live process's file is left alone.
void remove_stale_temporaries(const std::string& folder) {
  // The error code keeps a failed listing or removal from throwing; cleaning up is optional, so
  // the result is not looked at.
  std::error_code ec;
  const std::string prefix = "settings.json.tmp.";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // Accepting only numbers from 1 up matters because kill() treats 0 and negative ids as process
    // groups. A name such as "settings.json.tmp.old" is skipped.
    auto pid =
        parse_integer(std::string_view(name).substr(prefix.size()), 1, std::numeric_limits<pid_t>::max());
    if (!pid) continue;
    // Signal 0 only tests whether the process exists. ESRCH means it is gone, while a refusal such
    // as EPERM means it is alive under another user. A file with our own id was left by an earlier
    // process with that id, since this store's writer does not exist yet.
    bool gone = *pid == ::getpid() || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH);
    if (gone) fs::remove(entry.path(), ec);
  }
}

}  // namespace

void SettingsStore::open(const std::string& folder, Report report) {
  // Must come before the resets: pending changes still belong to the old file and need the old
  // values and writer.
  close();
  values_.clear();
  dirty_ = false;
  path_.clear();
  from_file_.clear();
  file_text_.clear();
  kept_aside_ = false;
  report_ = report;

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    report("settings: cannot create the folder " + folder + ": " +
           (ec ? ec.message() : std::string("not a folder")) + "; settings are kept in memory only");
    return;
  }
  // A local name until the end: path_ is set only once the file has been dealt with, just before
  // the writer is made.
  const std::string path = (fs::path(folder) / "settings.json").string();

  FileText file = read_file_text(path, kMaxSettingsBytes);
  // A file that cannot be used whole is moved aside (never over an earlier one)
  // and the store starts empty; if it cannot be moved, nothing overwrites it.
  auto set_aside = [&](const std::string& line) {
    std::string error;
    std::string aside = keep_aside_by_rename(path, error);
    if (aside.empty()) {
      report(escape_controls(line + "; cannot keep it aside (" + error +
                             "), so settings are kept in memory only"));
      return false;
    }
    report(escape_controls(line + "; kept aside as " + aside + ", starting with empty settings"));
    return true;
  };
  using Failure = FileText::Failure;
  // A failure that matches no branch here falls through without a report, and the store starts
  // empty with a writer.
  if (file.failure == Failure::NotAFile || file.failure == Failure::TooLarge) {
    if (!set_aside("settings: cannot read " + path + ": " + file.message)) return;
  } else if (file.failure == Failure::Unreadable) {
    report(escape_controls("settings: cannot read " + path + ": " + file.message +
                           "; settings are kept in memory only and the file is left as it is"));
    return;
  } else if (file.ok()) {
    auto read = read_settings(file.text, path);
    if (!read) {
      if (!set_aside("settings: " + read.error().text())) return;
    } else {
      values_ = std::move(read->values);
      // Remembers which keys came from the file, so that wrong_kind_read can tell bad input from
      // the game's own writes.
      for (const auto& [key, value] : values_) from_file_.insert(key);
      // The text as read is kept because a wrong kind may surface only at a later read, when the
      // file on disk may already have been rewritten.
      file_text_ = file.text;
      if (!read->dropped.empty()) {
        // Every other key keeps its value; the file as it was goes aside, and the
        // next write leaves out what could not be read.
        std::string line = "settings: ";
        for (std::size_t i = 0; i < read->dropped.size(); ++i)
          line += (i ? "; " : "") + read->dropped[i].text();
        std::string error;
        std::string aside = keep_aside_copy(path, file.text, error);
        if (aside.empty()) {
          report(escape_controls(line + "; cannot keep the file aside (" + error +
                                 "), so settings are kept in memory only and the file is left as it is"));
          return;
        }
        report(escape_controls(line + "; the file is kept aside as " + aside +
                               " and every other key keeps its value"));
        // Makes the next end_frame() submit the map without the dropped keys, even if the game
        // sets nothing. The original text is already aside, so a later wrong kind needs no second
        // copy.
        dirty_ = true;
        kept_aside_ = true;
        file_text_.clear();
      }
    }
  }

  remove_stale_temporaries(folder);
  path_ = path;
  writer_ = make_settings_writer(path_, report);
  if (!writer_) report("settings: nothing writes settings here; settings are kept in memory only");
}

void SettingsStore::close() {
  if (!writer_) return;
  // Submits the last changes while the writer still exists. The values stay readable afterwards,
  // and a second close() does nothing.
  end_frame();
  writer_.reset();  // the writer's destructor writes what is pending
}

int SettingsStore::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* i = std::get_if<int>(&it->second);
  // This call may erase the entry that `it` points to, so afterwards only the null `i` is looked
  // at. A text "7" read as an integer gives 0, not 7.
  if (!i) wrong_kind_read(key, "a 32-bit integer");
  return i ? *i : 0;
}

std::string SettingsStore::get_string(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* s = std::get_if<std::string>(&it->second);
  if (!s) wrong_kind_read(key, "a text");
  return s ? *s : std::string();
}

void SettingsStore::wrong_kind_read(std::string_view key, const char* wanted) const {
  // Only what the file brought in is bad input; a key the game itself wrote with
  // the other kind is read as absent, as before.
  auto from_file = from_file_.find(key);
  if (from_file == from_file_.end()) return;
  // Unmarked before anything else, so a key is reported once at most, even when its value has to
  // stay.
  from_file_.erase(from_file);
  auto it = values_.find(key);
  const nlohmann::json got = std::visit([](const auto& v) { return nlohmann::json(v); }, it->second);
  std::string line =
      "settings: " + path_ + ": " + pointer_child("", key) + ": expected " + wanted + ", got " + brief(got);
  if (!kept_aside_) {
    std::string error;
    std::string aside = keep_aside_copy(path_, file_text_, error);
    if (aside.empty()) {
      // The value stays, and nothing writes over the file that still holds it.
      writer_.reset();
      report_(escape_controls(line + "; cannot keep the file aside (" + error +
                              "), so settings are kept in memory only and the file is left as it is"));
      return;
    }
    kept_aside_ = true;
    file_text_.clear();
    line += "; the file is kept aside as " + aside + " and every other key keeps its value";
  } else {
    line += "; every other key keeps its value";
  }
  report_(escape_controls(line));
  // From here has_key() is false for this key, and the next submit leaves it out of the file.
  values_.erase(it);
  dirty_ = true;
}

bool SettingsStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::set_int(std::string_view key, int value) {
  // Even an unchanged value makes the key the game's own, so a later read as the other kind is
  // quiet. Replacing the text "3" with the integer 3 counts as a change, because the kinds differ.
  if (auto f = from_file_.find(key); f != from_file_.end()) from_file_.erase(f);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (const int* i = std::get_if<int>(&it->second); i && *i == value) {
    return;  // unchanged: no write
  } else {
    it->second = value;
  }
  changed();
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
  if (auto f = from_file_.find(key); f != from_file_.end()) from_file_.erase(f);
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
  // Marks go even when the map is already empty, so none outlives its value.
  from_file_.clear();
  if (values_.empty()) return;
  values_.clear();
  changed();
}

void SettingsStore::end_frame() {
  if (!dirty_) return;
  // Many changes within a frame become one submit. The flag is cleared without a writer too, as
  // there is nothing to retry.
  dirty_ = false;
  if (writer_) writer_->submit(values_);
}

void SettingsStore::flush() {
  // Submitting first makes the wait cover changes of the current frame.
  end_frame();
  if (writer_) writer_->wait_idle();
}

int SettingsStore::files_written() const { return writer_ ? writer_->files_written() : 0; }

namespace {
SettingsStore* g_current = nullptr;
}

SettingsStore& current_settings() {
  if (g_current) return *g_current;
  // Built on first use and not opened here. Being static, it closes at program exit through its
  // destructor.
  static SettingsStore process_store;
  return process_store;
}

// The store is not owned: its owner must pass nullptr, which brings back the process-wide one,
// before destroying it.
void set_current_settings(SettingsStore* store) { g_current = store; }

std::string default_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative path is ignored and HOME is used instead; "/data" gives "/data/grumlet-run".
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/grumlet-run";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    // Without HOME the user database supplies the home folder. An empty result means no folder was
    // found.
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || !home[0]) return {};
  return std::string(home) + "/.local/share/grumlet-run";
}

}  // namespace engine

// platform/settings.h
namespace settings {

// The current store is looked up on each call, so a switch takes effect at once.
int get_int(std::string_view key) { return engine::current_settings().get_int(key); }
std::string get_string(std::string_view key) { return engine::current_settings().get_string(key); }
bool has_key(std::string_view key) { return engine::current_settings().has_key(key); }
void set_int(std::string_view key, int value) { engine::current_settings().set_int(key, value); }
void set_string(std::string_view key, std::string_view value) {
  engine::current_settings().set_string(key, value);
}

}  // namespace settings
