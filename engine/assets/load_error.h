#pragma once
// Errors of outside input (scene and template files, models, animations,
// sound recipes, the settings file, play scripts, the command line): an id, the
// file and the place in it.
//
// Bad input is an input error, not a programming error: it travels as a value
// (LoadStatus / LoadResult<T>) up to whoever asked for the read, which reports
// it and keeps what was running.

#include <optional>
#include <string>
#include <utility>

namespace engine {

struct LoadError {
  // One of: "missing_file", "bad_json", "missing_field", "unknown_field",
  // "unknown_type", "wrong_type", "bad_value", "dangling_reference",
  // "missing_template", "missing_asset", "unreadable_file".
  std::string id;
  std::string file;  // the file as shown to the user; "" for the command line
  std::string
      place;  // a JSON pointer ("/objects/3/name"), "LINE:COLUMN" for bad JSON, "LINE" in a play script
  std::string message;  // "expected a number"
  // Where the file in error was needed from, outermost last:
  // " (used at /a/Game.json: /objects/2/template)".
  std::string used_at;

  // "FILE: POINTER: MESSAGE", "FILE:LINE:COLUMN: MESSAGE", "FILE: MESSAGE", or
  // "MESSAGE" without a file; control characters escaped.
  std::string text() const;
};

// A problem found while reading a value, before it is tied to a file and place.
struct Problem {
  const char* id;
  std::string message;
};

class [[nodiscard]] LoadStatus {
 public:
  LoadStatus() = default;
  LoadStatus(LoadError e) : error_(std::move(e)) {}
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const LoadError& error() const { return *error_; }

 private:
  std::optional<LoadError> error_;
};

template <class T>
class [[nodiscard]] LoadResult {
 public:
  LoadResult(T value) : value_(std::move(value)) {}
  LoadResult(LoadError e) : error_(std::move(e)) {}
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const LoadError& error() const { return *error_; }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  std::optional<LoadError> error_;
};

}  // namespace engine
