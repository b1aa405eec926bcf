#include "engine/assets/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

std::string LoadError::text() const {
  std::string out = file;
  if (!place.empty()) out += (id == "bad_json" ? ":" : ": ") + place;
  out += ": " + message + used_at;
  return out;
}

LoadResult<nlohmann::json> read_json_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return LoadError{"missing_file", path, "", "cannot read the file", ""};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return LoadError{"missing_file", path, "", "cannot read the file", ""};
  return parse_json_text(text.str(), path);
}

LoadResult<nlohmann::json> parse_json_text(std::string_view text, const std::string& file) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and names the character where parsing gave up.
    std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < end; ++i)
      if (text[i] == '\n') { ++line; line_start = i + 1; }
    std::size_t column = end - line_start + 1;
    // nlohmann's text starts "[json.exception.parse_error.101] parse error at line L, column C: ";
    // keep only what is wrong.
    std::string what = e.what();
    if (auto at = what.find("column "); at != std::string::npos)
      if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
    return LoadError{"bad_json", file, std::to_string(line) + ":" + std::to_string(column), "bad JSON: " + what, ""};
  }
}

std::string pointer_child(const std::string& pointer, std::string_view key) {
  std::string out = pointer;
  out += '/';
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string pointer_child(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

}  // namespace engine
