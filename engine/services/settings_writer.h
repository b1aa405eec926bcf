#pragma once
// What puts the settings store's snapshots somewhere lasting, so that a frame
// never waits for a disk. The platform has the writer (engine/desktop/: a
// thread and a file; engine/web/: the browser's storage) and hands its maker
// over at start (install_platform, engine/backend/platform.h).

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/settings_file.h"

namespace engine {

class SettingsWriter {
 public:
  // Called (perhaps on a thread of the writer's) with one line, the first time a
  // write fails (later failures stay quiet; later writes are still tried). Must
  // be thread-safe.
  using Report = std::function<void(const std::string& line)>;

  // Writes what was submitted and not yet written.
  virtual ~SettingsWriter() = default;

  // Hands over a snapshot of the whole store (main thread, end of a frame). A
  // snapshot not yet written is replaced, so bursts of frames cost one write.
  virtual void submit(SettingsMap snapshot) = 0;
  // Blocks until every submitted snapshot is written or has failed.
  virtual void wait_idle() = 0;

  // Files written so far, and whether the latest attempt failed.
  virtual int files_written() const = 0;
  virtual bool last_write_failed() const = 0;
};

// What a writer keeps of its writes, on every platform: how many were written,
// whether the latest failed, and the one report of the first failure.
class SettingsWriteOutcome {
 public:
  explicit SettingsWriteOutcome(SettingsWriter::Report report) : report_(std::move(report)) {}
  // After each attempt, from one thread at a time: `error` is empty when it was written.
  void note(const std::string& error);
  int files_written() const { return files_written_.load(); }
  bool last_failed() const { return last_failed_.load(); }

 private:
  const SettingsWriter::Report report_;
  bool reported_ = false;  // the noting thread only
  std::atomic<int> files_written_{0};
  std::atomic<bool> last_failed_{false};
};

// A writer to `path` (a settings.json) from now on.
using SettingsWriterMaker = std::unique_ptr<SettingsWriter> (*)(std::string path,
                                                                SettingsWriter::Report report);
void set_settings_writer_maker(SettingsWriterMaker maker);
// The platform's writer, or nullptr before one was handed over.
std::unique_ptr<SettingsWriter> make_settings_writer(std::string path, SettingsWriter::Report report);

}  // namespace engine
