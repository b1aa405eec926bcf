// The desktop's way to open an address: its opener program (xdg-open), started
// through posix_spawnp with the address as its one argument.
#include "engine/backend/url_spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace engine {

namespace {

std::string g_program = "xdg-open";
bool g_reported = false;

}  // namespace

void set_url_opener_program(std::string program) { g_program = std::move(program); }

void spawn_url_opener(const std::string& address) {
  // The opener would read a leading '-' as one of its options.
  if (address.empty() || address[0] == '-') {
    std::fprintf(stderr, "url: not opening \"%s\": not an address\n", address.c_str());
    return;
  }
  // posix_spawnp wants mutable strings.
  std::string program = g_program, arg = address;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    if (!g_reported) {
      g_reported = true;
      std::fprintf(stderr, "url: cannot start %s: %s\n", program.c_str(), std::strerror(rc));
    }
    return;
  }
  // Reap it off the main thread so no zombie is left and the frame does not wait.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace engine
