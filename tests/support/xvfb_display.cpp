/*
 * Supplies an X display, preferring the existing DISPLAY, then a server started earlier, and
 * otherwise forking Xvfb. The child reports its display number through a pipe, and g_xvfb keeps
 * its pid so the exit handler can stop and reap it.
 */
#include "support/xvfb_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace test {

namespace {

pid_t g_xvfb = 0;

void stop_xvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
  }
}

bool start_xvfb(std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    if (why) *why = "pipe failed";
    return false;
  }
  pid_t pid = fork();
  if (pid < 0) {
    if (why) *why = "fork failed";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the exit handlers inherited from the parent.
    _exit(127);
  }
  // With the parent's write end open, read would never see end-of-file after the child dies.
  close(fds[1]);
  char buf[32] = {};
  size_t got = 0;
  // Xvfb writes the display number and a newline once it accepts clients.
  while (got < sizeof buf - 1) {
    ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
    if (n <= 0) break;
    got += size_t(n);
    // A read may return part of the number, so reading goes on until the newline.
    if (std::memchr(buf, '\n', got)) break;
  }
  close(fds[0]);
  if (got == 0) {
    waitpid(pid, nullptr, 0);
    if (why) *why = "Xvfb is not installed or did not start (install xvfb)";
    return false;
  }
  g_xvfb = pid;
  std::atexit(stop_xvfb);
  // Cuts at the newline: "99\n" becomes ":99".
  std::string display = ":" + std::string(buf, std::strcspn(buf, "\n"));
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

}  // namespace

bool ensure_display(std::string* why) {
  const char* d = std::getenv("DISPLAY");
  if (d && *d) return true;
  if (g_xvfb > 0) return true;
  return start_xvfb(why);
}

}  // namespace test
