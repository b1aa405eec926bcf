#pragma once
// The settings store behind platform/settings.h: integers and texts by key, kept
// in memory and mirrored to <folder>/settings.json.
//
// All calls are main-thread. Values change in memory at once; end_frame() (phase
// 7, last, through SettingsFlush) hands a snapshot to a writer thread when the
// frame changed something, so the frame never waits for the disk. A kill at any
// moment leaves the previous or the new file on disk, never a broken one.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/settings_file.h"

namespace engine {

class SettingsWriter;

class SettingsStore {
 public:
  // Where the store's problems go: one line each, at most once per kind of problem.
  // May be called from the writer thread, so it must be thread-safe.
  using Report = std::function<void(const std::string& line)>;
  static void report_to_stderr(const std::string& line);

  // An empty store in memory, with no file behind it.
  SettingsStore();
  // Flushes (see close()).
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Loads `folder`/settings.json (creating the folder) and writes there from now
  // on; the values held before are replaced by the file's. A missing file gives an
  // empty store. Nothing stored is lost:
  // - a key whose value is of the wrong kind is reported and left out, every other
  //   key keeps its value, and a copy of the file as it was is kept aside;
  // - a file that cannot be used whole (bad JSON, not an object, larger than
  //   kMaxSettingsBytes, a folder, a FIFO or a device) is reported and moved
  //   aside, and the store starts empty;
  // kept-aside names never overwrite an earlier one (settings.json.corrupt, then
  // .corrupt.1, ...; settings_file.h). A folder that cannot be created, a file that
  // exists but cannot be read, or one that cannot be kept aside, is reported and the
  // store stays in memory (such a file is never overwritten).
  void open(const std::string& folder, Report report = report_to_stderr);
  // Writes what is pending and waits for it; the store goes on in memory.
  void close();

  // 0 when absent or a text, "" when absent or an integer. A value read from the
  // file that is of the other kind than the read asks for is reported once, the
  // file as it was read is kept aside, and the key is left out from then on
  // (the same as a value of the wrong kind found while loading).
  int get_int(std::string_view key) const;
  std::string get_string(std::string_view key) const;
  bool has_key(std::string_view key) const;
  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);
  // Forgets every value (tests start from an empty store); counts as a change.
  void clear();

  // Every key and value, in key order (for dumps).
  const SettingsMap& values() const { return values_; }

  // End of a frame: if something changed since the last call, hand a snapshot to
  // the writer. Cheap when nothing changed.
  void end_frame();
  // Blocks until everything handed over so far is on disk (or failed).
  void flush();

  // The file behind the store ("" while in memory only).
  const std::string& file_path() const { return path_; }
  bool has_file() const { return writer_ != nullptr; }
  int files_written() const;

 private:
  void changed() { dirty_ = true; }
  // A read of `key` met a value of the other kind (`wanted` names the kind read).
  void wrong_kind_read(std::string_view key, const char* wanted) const;

  // Reads may drop a value read from the file (wrong_kind_read), so these change
  // under const reads.
  mutable SettingsMap values_;
  mutable bool dirty_ = false;
  std::string path_;
  mutable std::unique_ptr<SettingsWriter> writer_;
  Report report_;
  // The keys whose values came from the file and have not been written since,
  // and the file's text as it was read, kept until a copy of it has been set aside.
  mutable std::set<std::string, std::less<>> from_file_;
  mutable std::string file_text_;
  mutable bool kept_aside_ = false;
};

// The store the platform functions (settings::get_int, ...) use. By default a
// process-wide store in memory; the app opens it on the data folder, tests may
// install their own.
SettingsStore& current_settings();
// Makes `store` the current one (nullptr: back to the process-wide store). The
// caller keeps ownership and must reset it before destroying the store.
void set_current_settings(SettingsStore* store);

// "$XDG_DATA_HOME/grumlet-run" when XDG_DATA_HOME is an absolute path, else
// "$HOME/.local/share/grumlet-run"; "" when no home folder is known.
std::string default_data_folder();

}  // namespace engine
