#include "engine/app/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/url.h"

extern char** environ;

namespace engine {

namespace {

UrlMode g_mode = UrlMode::Record;
std::vector<std::string> g_opened;
std::string g_program = "xdg-open";
bool g_reported = false;
std::size_t g_taken = 0;  // how many of g_opened take_new_urls has handed out

void spawn_opener(const std::string& address) {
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

}  // namespace

void set_url_mode(UrlMode mode) { g_mode = mode; }
UrlMode url_mode() { return g_mode; }
const std::vector<std::string>& opened_urls() { return g_opened; }
void clear_opened_urls() {
  g_opened.clear();
  g_taken = 0;
}
std::vector<std::string> take_new_urls() {
  std::vector<std::string> out(g_opened.begin() + static_cast<std::ptrdiff_t>(g_taken), g_opened.end());
  g_taken = g_opened.size();
  return out;
}
void set_url_opener_program(std::string program) { g_program = std::move(program); }

}  // namespace engine

void open_url(std::string_view address) {
  using namespace engine;
  g_opened.emplace_back(address);
  if (g_mode == UrlMode::Spawn) spawn_opener(g_opened.back());
}
