#pragma once
// The thread that puts settings on disk, so that a frame never waits for a disk.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/services/settings_file.h"

namespace engine {

class SettingsWriter {
 public:
  // Called on the writer thread with one line, the first time a write fails (later
  // failures stay quiet; later writes are still tried). Must be thread-safe.
  using Report = std::function<void(const std::string& line)>;

  // Writes to `path` (a settings.json) from now on.
  SettingsWriter(std::string path, Report report);
  // Writes what was submitted and not yet written, then stops the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // Hands over a snapshot of the whole store (main thread, end of a frame). A
  // snapshot not yet written is replaced, so bursts of frames cost one write.
  void submit(SettingsMap snapshot);
  // Blocks until every submitted snapshot is written or has failed.
  void wait_idle();

  // Files written so far, and whether the latest attempt failed.
  int files_written() const { return files_written_.load(); }
  bool last_write_failed() const { return last_failed_.load(); }

 private:
  void run();

  const std::string path_;
  const Report report_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<SettingsMap> pending_;
  bool busy_ = false;
  bool stop_ = false;
  bool reported_ = false;  // writer thread only
  std::atomic<int> files_written_{0};
  std::atomic<bool> last_failed_{false};
  std::thread thread_;  // last: starts after every member above exists
};

}  // namespace engine
