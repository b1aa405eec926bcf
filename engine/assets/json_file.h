#pragma once
// Reading JSON files with precise places for errors.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/load_error.h"

namespace engine {

// Reads and parses `path`. A file that cannot be read is "missing_file"; bad
// JSON is "bad_json" with the line and column (1-based) of the fault.
// Safe on any thread.
LoadResult<nlohmann::json> read_json_file(const std::string& path);
// Parses text that came from `file` (the name shown in errors).
LoadResult<nlohmann::json> parse_json_text(std::string_view text, const std::string& file);

// JSON pointers (RFC 6901): "/objects/3/name".
std::string pointer_child(const std::string& pointer, std::string_view key);
std::string pointer_child(const std::string& pointer, std::size_t index);

}  // namespace engine
