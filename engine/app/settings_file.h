#pragma once
// The settings file: what it holds, how it is read, and how it is replaced on disk.
//
// The file is one JSON object, keys in sorted order, integers as JSON integers and
// texts as JSON strings: {"CurrentLevel": 3, "characterName": "Grumlet Fiery"}.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

// A stored value: a 32-bit integer or a text.
using SettingValue = std::variant<int, std::string>;
// Every key and its value, in key order (std::less<> allows lookups by string_view).
using SettingsMap = std::map<std::string, SettingValue, std::less<>>;

nlohmann::ordered_json settings_to_json(const SettingsMap& values);
// The file's text: settings_to_json on one line, then a newline.
std::string settings_to_text(const SettingsMap& values);

// What is wrong with a settings text: the place ("LINE:COLUMN" for bad JSON, a
// JSON pointer such as "/HighScore" for a value of the wrong kind) and a message.
struct SettingsParseError {
  std::string place;
  std::string message;
};

// Parses a settings text into `out` (replacing its contents). On error `out` is
// left empty.
std::optional<SettingsParseError> parse_settings(std::string_view text, SettingsMap& out);

// Replaces the file at `path` with `text` so that a crash at any moment leaves
// either the old or the new file: a temporary file in the same folder is written
// and synced, renamed over `path`, and the folder is synced. Returns an empty
// string on success, else what failed ("cannot create /d/settings.json.tmp.42:
// Permission denied"). Safe on any thread; one writer per path at a time.
std::string replace_file_atomically(const std::string& path, std::string_view text);

// The temporary name replace_file_atomically uses for `path` in this process.
std::string temporary_name_for(const std::string& path);

}  // namespace engine
