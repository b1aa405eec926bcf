#pragma once
// The engine's log: each line goes to stderr and is kept for play-script dumps.

#include <string_view>

void log_line(std::string_view line);
