#include "engine/assets/json_file.h"

#include <cstdio>

#include "engine/assets/file_text.h"

namespace engine {

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    }
  }
  return out;
}

std::string LoadError::text() const {
  // A JSON pointer follows the file after ": ", a position in the text ("12:5",
  // "12") after ":" as compilers write it.
  std::string where = file;
  if (!place.empty() && place[0] == '/')
    where += (where.empty() ? "" : ": ") + place;
  else if (!place.empty())
    where += ":" + place;
  return escape_controls((where.empty() ? message : where + ": " + message) + used_at);
}

LoadResult<nlohmann::json> read_json_file(const std::string& path) {
  FileText f = read_file_text(path);
  if (!f.ok())
    return f.failure == FileText::Failure::Missing
               ? LoadError{"missing_file", path, "", "cannot read the file", ""}
               : LoadError{"unreadable_file", path, "", "cannot read the file: " + f.message, ""};
  return parse_json_text(f.text, path);
}

namespace {

std::string line_column(std::string_view text, std::size_t end) {
  end = std::min(end, text.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return std::to_string(line) + ":" + std::to_string(end - line_start + 1);
}

// The offset of the first bracket that opens level kMaxJsonDepth + 1, or npos.
// Only brackets outside strings count; what is not JSON is left to the parser.
std::size_t too_deep_at(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// nlohmann's texts start "[json.exception.parse_error.101] parse error at line L,
// column C: "; keep only what is wrong.
std::string what_is_wrong(const std::string& what) {
  if (auto at = what.find("column "); at != std::string::npos)
    if (auto colon = what.find(": ", at); colon != std::string::npos) return what.substr(colon + 2);
  if (what.starts_with("[json.exception."))
    if (auto close = what.find("] "); close != std::string::npos) return what.substr(close + 2);
  return what;
}

// Finds where a parse that threw something other than a parse_error (a number
// beyond a double) gave up: a SAX pass that only listens for the error.
struct ErrorPlace : nlohmann::json_sax<nlohmann::json> {
  std::size_t position = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception&) override {
    position = pos >= token.size() ? pos - token.size() : 0;  // where the token starts
    return false;
  }
};

}  // namespace

LoadResult<nlohmann::json> parse_json_text(std::string_view text, const std::string& file) {
  if (std::size_t at = too_deep_at(text); at != std::string_view::npos)
    return LoadError{"bad_json", file, line_column(text, at),
                     "bad JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", ""};
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and names the character where parsing gave up.
    return LoadError{"bad_json", file, line_column(text, e.byte > 0 ? e.byte - 1 : 0),
                     "bad JSON: " + what_is_wrong(e.what()), ""};
  } catch (const nlohmann::json::exception& e) {
    ErrorPlace place;
    (void)nlohmann::json::sax_parse(text.begin(), text.end(), &place);
    return LoadError{"bad_json", file, line_column(text, place.position),
                     "bad JSON: " + what_is_wrong(e.what()), ""};
  }
}

std::string pointer_child(const std::string& pointer, std::string_view key) {
  std::string out = pointer;
  out += '/';
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string pointer_child(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

}  // namespace engine
