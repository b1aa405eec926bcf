#pragma once
// The engine's side of log_line() (platform/log.h): every line is echoed to stderr
// (unless switched off) and kept until a dump takes it. Thread-safe: other threads
// (the ad network's worker) may log.

#include <string>
#include <vector>

namespace engine {

// The lines logged since the last call, oldest first.
std::vector<std::string> take_log_lines();
// Lines logged and not yet taken, without taking them.
std::vector<std::string> peek_log_lines();
void clear_log();
// Echo to stderr (default on). Tests and quiet headless runs switch it off.
void set_log_echo(bool echo);
bool log_echo();

}  // namespace engine
