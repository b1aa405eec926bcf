#pragma once
// Reading JSON files with precise places for errors.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/load_error.h"

namespace engine {

// Objects and arrays nest at most this deep: the game's own files need a few
// dozen levels, and everything that walks a document may then recurse freely.
inline constexpr int kMaxJsonDepth = 128;

// Reads and parses `path` (file_text.h: regular files up to the content cap). A
// file that does not exist is "missing_file", one that cannot be read (a folder,
// a FIFO, a device, too large) "unreadable_file"; bad JSON is "bad_json" with
// the line and column (1-based) of the fault, and so are numbers beyond a double
// and nesting deeper than kMaxJsonDepth. Safe on any thread.
LoadResult<nlohmann::json> read_json_file(const std::string& path);
// Parses text that came from `file` (the name shown in errors).
LoadResult<nlohmann::json> parse_json_text(std::string_view text, const std::string& file);

// `text` with control characters (NUL, newlines, escape, ...) written as JSON
// escapes ("\u0000", "\n"), so a message shows a name whole and on one line.
std::string escape_controls(std::string_view text);

// JSON pointers (RFC 6901): "/objects/3/name".
std::string pointer_child(const std::string& pointer, std::string_view key);
std::string pointer_child(const std::string& pointer, std::size_t index);

}  // namespace engine
