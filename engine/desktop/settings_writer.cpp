/*
 * Keeps at most one waiting snapshot under mutex_, which run() on the writer thread moves out and
 * saves with the lock released, so submit never waits for the disk.
 */
#include "engine/desktop/settings_file_writer.h"

namespace engine {

SettingsFileWriter::SettingsFileWriter(std::string path, Report report)
    : path_(std::move(path)), outcome_(std::move(report)), thread_([this] { run(); }) {}

SettingsFileWriter::~SettingsFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SettingsFileWriter::submit(SettingsMap snapshot) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(snapshot);
  }
  wake_.notify_one();
}

void SettingsFileWriter::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void SettingsFileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;  // stopping with nothing left to write
    SettingsMap snapshot = std::move(*pending_);
    pending_.reset();
    // Set before the lock is released; otherwise wait_idle would see nothing pending while the
    // file is still being written.
    busy_ = true;
    lock.unlock();

    std::string error = replace_file_atomically(path_, settings_to_text(snapshot));
    outcome_.note(error);

    lock.lock();
    busy_ = false;
    // A snapshot submitted during the write keeps the waiters asleep until it is written too.
    if (!pending_) idle_.notify_all();
  }
}

}  // namespace engine
