#pragma once
// The settings file: what it holds, how it is read, and how it is replaced on disk.
//
// The file is one JSON object, keys in sorted order, integers as JSON integers and
// texts as JSON strings: {"CurrentLevel": 3, "characterName": "Grumlet Fiery"}.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/load_error.h"

namespace engine {

// A stored value: a 32-bit integer or a text.
using SettingValue = std::variant<int, std::string>;
// Every key and its value, in key order (std::less<> allows lookups by string_view).
using SettingsMap = std::map<std::string, SettingValue, std::less<>>;

nlohmann::ordered_json settings_to_json(const SettingsMap& values);
// The file's text: settings_to_json on one line, then a newline.
std::string settings_to_text(const SettingsMap& values);

// What a settings text holds: every key whose value is a 32-bit integer
// (250000.0 reads as 250000) or a text is in `values`, and each other key is
// `dropped` with its place ("/HighScore") and what is wrong.
struct SettingsRead {
  SettingsMap values;
  std::vector<LoadError> dropped;
};
// `file` names the text in errors. A text that is not a JSON object (bad JSON
// with its "LINE:COLUMN", cut short, an array) is refused and gives no values.
LoadResult<SettingsRead> read_settings(std::string_view text, const std::string& file);

// The same, as one answer: `out` gets every value that could be read; the first
// problem (the whole text, or the first dropped key) is returned.
LoadStatus parse_settings(std::string_view text, const std::string& file, SettingsMap& out);

// The largest settings file read: the game's file is a few hundred bytes.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// Where a settings file that could not be used whole is kept: "settings.json.corrupt",
// then "settings.json.corrupt.1", ".2", ... never over an earlier one.
std::string kept_aside_name(const std::string& path, int n);
// Moves the file (whatever it is: a file, a link, a FIFO, a folder) to the first
// free kept-aside name. Returns that name, or "" with `error` set.
std::string keep_aside_by_rename(const std::string& path, std::string& error);
// Writes `text` (the file as it was read) to the first free kept-aside name and
// syncs it; the file itself stays. Returns that name, or "" with `error` set.
std::string keep_aside_copy(const std::string& path, std::string_view text, std::string& error);

// Replaces the file at `path` with `text` so that a crash at any moment leaves
// either the old or the new file: a temporary file in the same folder is written
// and synced, renamed over `path`, and the folder is synced. Returns an empty
// string on success, else what failed ("cannot create /d/settings.json.tmp.42:
// Permission denied"). Safe on any thread; one writer per path at a time.
std::string replace_file_atomically(const std::string& path, std::string_view text);

// The temporary name replace_file_atomically uses for `path` in this process.
std::string temporary_name_for(const std::string& path);

}  // namespace engine
