#pragma once
// Reading a whole file that the game did not write itself (scenes, templates,
// models, animations, sound recipes, play scripts, the settings file).
//
// Only a regular file is read: a folder, a FIFO or a device (a link to /dev/zero,
// say) is refused at once, without blocking on it, and so is a file larger than
// the cap, so no file can hang a start or fill the memory. Safe on any thread.

#include <cstddef>
#include <string>

namespace engine {

// The cap of content files: far above any real one (the game scene is under
// 100 KB), far below what would strain the memory.
inline constexpr std::size_t kMaxContentFileBytes = 8u << 20;

struct FileText {
  enum class Failure { None, Missing, NotAFile, TooLarge, Unreadable };
  Failure failure = Failure::None;
  std::string text;  // the whole file when failure is None
  // Why: "No such file or directory", "a FIFO, not a file", "larger than the limit of 8 MiB".
  std::string message;
  bool ok() const { return failure == Failure::None; }
};

FileText read_file_text(const std::string& path, std::size_t cap = kMaxContentFileBytes);

// "8 MiB", "512 KiB", "100 bytes".
std::string size_text(std::size_t bytes);

}  // namespace engine
