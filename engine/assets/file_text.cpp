/*
 * Reads a whole file into memory, or reports why it could not. read_file_text() opens the path
 * first and then examines the open descriptor, so the checks of type and size apply to the very
 * file that is read. The size is tested twice, from the file's status and again while reading.
 * Each way out after a successful open closes the descriptor.
 */
#include "engine/assets/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

FileText failed(FileText::Failure f, std::string message) {
  FileText out;
  out.failure = f;
  out.message = std::move(message);
  return out;
}

}  // namespace

std::string size_text(std::size_t bytes) {
  // Only exact multiples get a larger unit: 1536 stays "1536 bytes", and 1572864 becomes "1536
  // KiB", not "1.5 MiB".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

FileText read_file_text(const std::string& path, std::size_t cap) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It does not change how
  // a regular file reads.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int e = errno;
    // ENOTDIR means that a parent in the path is not a folder, so the file counts as missing, just
    // as with ENOENT.
    return failed(e == ENOENT || e == ENOTDIR ? FileText::Failure::Missing : FileText::Failure::Unreadable,
                  std::strerror(e));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first because close() may change errno.
    int e = errno;
    ::close(fd);
    return failed(FileText::Failure::Unreadable, std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed(FileText::Failure::NotAFile, std::string(kind_of(st.st_mode)) + ", not a file");
  }
  const std::string too_large = "larger than the limit of " + size_text(cap);
  // The negative test comes first, since the cast would turn a negative size into a huge one.
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > cap) {
    ::close(fd);
    return failed(FileText::Failure::TooLarge, too_large);
  }
  FileText out;
  out.text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return failed(FileText::Failure::Unreadable, std::strerror(e));
    }
    // Zero bytes is the end of the file. A file that shrank since fstat() ends here too, with the
    // shorter text.
    if (n == 0) break;
    // A file that grows while it is read still stops at the cap.
    if (out.text.size() + static_cast<std::size_t>(n) > cap) {
      ::close(fd);
      return failed(FileText::Failure::TooLarge, too_large);
    }
    out.text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace engine
