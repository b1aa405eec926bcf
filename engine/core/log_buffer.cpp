/*
 * Keeps log lines from any thread in one list until they are taken, and echoes them to a standard
 * stream unless that is switched off. A single mutex guards both the list and the switch.
 */
#include "engine/core/log_buffer.h"

#include <cstdio>
#include <mutex>

#include "platform/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_lines;
bool g_echo = true;
}  // namespace

std::vector<std::string> take_log_lines() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  // Swapping empties the shared list without copying its strings.
  out.swap(g_lines);
  return out;
}

std::vector<std::string> peek_log_lines() {
  std::lock_guard lock(g_mutex);
  return g_lines;
}

void clear_log() {
  std::lock_guard lock(g_mutex);
  g_lines.clear();
}

void set_log_echo(bool echo) {
  std::lock_guard lock(g_mutex);
  g_echo = echo;
}

bool log_echo() {
  std::lock_guard lock(g_mutex);
  return g_echo;
}

}  // namespace engine

void log_line(std::string_view line) {
  std::lock_guard lock(engine::g_mutex);
#ifdef __EMSCRIPTEN__
  // A page's stderr is the browser console's errors: the game's routine lines
  // (advert events) are not.
  FILE* echo = stdout;
#else
  FILE* echo = stderr;
#endif
  // A string_view may lack a closing zero, so its length goes in as the precision.
  if (engine::g_echo) std::fprintf(echo, "%.*s\n", static_cast<int>(line.size()), line.data());
  engine::g_lines.emplace_back(line);
}
