#pragma once
// The desktop's settings writer: a thread that puts settings in their file by
// atomic replace, so that a frame never waits for a disk.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/services/settings_writer.h"

namespace engine {

class SettingsFileWriter final : public SettingsWriter {
 public:
  // Writes to `path` (a settings.json) from now on; `report` is called on the
  // writer thread.
  SettingsFileWriter(std::string path, Report report);
  // Writes what was submitted and not yet written, then stops the thread.
  ~SettingsFileWriter() override;
  SettingsFileWriter(const SettingsFileWriter&) = delete;
  SettingsFileWriter& operator=(const SettingsFileWriter&) = delete;

  // Hands over a snapshot of the whole store (main thread, end of a frame). A
  // snapshot not yet written is replaced, so bursts of frames cost one write.
  void submit(SettingsMap snapshot) override;
  // Blocks until every submitted snapshot is written or has failed.
  void wait_idle() override;

  // Files written so far, and whether the latest attempt failed.
  int files_written() const override { return outcome_.files_written(); }
  bool last_write_failed() const override { return outcome_.last_failed(); }

 private:
  void run();

  const std::string path_;
  SettingsWriteOutcome outcome_;  // noted on the writer thread
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::optional<SettingsMap> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts after every member above exists
};

}  // namespace engine
