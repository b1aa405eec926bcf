#pragma once
// Strict reading of JSON asset files (sound recipes, animation controllers,
// voxel models): every key must be known, every value of the right kind and
// range, and a problem is reported with its JSON pointer ("/nodes/0/pivot").
//
// Readers throw FieldError from deep inside; the file's loader catches it once
// and turns it into a LoadError naming the file. Values are decoded as scene
// fields are (value_codec.h), so a colour or a vector is refused in the same
// words wherever it is written.

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/json_file.h"
#include "engine/assets/load_error.h"
#include "engine/assets/value_codec.h"

namespace engine {

struct FieldError {
  std::string id;  // a LoadError id: "missing_field", "unknown_field", "wrong_type", "bad_value"
  std::string place;
  std::string message;
};

[[noreturn]] inline void field_fail(std::string id, std::string place, std::string message) {
  throw FieldError{std::move(id), std::move(place), std::move(message)};
}

// A JSON value with its place in the file.
struct JsonAt {
  const nlohmann::json& j;
  std::string place;

  [[noreturn]] void fail(std::string message, std::string id = "bad_value") const {
    field_fail(std::move(id), place, std::move(message));
  }
  [[noreturn]] void wrong(const char* expected) const {
    fail(std::string("expected ") + expected + ", got " + brief(j), "wrong_type");
  }
  double number() const {
    if (!j.is_number()) wrong("a number");
    return j.get<double>();
  }
  double number(double min, double max) const {
    double v = number();
    if (!(v >= min && v <= max))
      fail("must be from " + short_number(min) + " to " + short_number(max) + ", got " + brief(j));
    return v;
  }
  // Greater than `above` (exclusive), at most `max`.
  double number_above(double above, double max) const {
    double v = number();
    if (!(v > above && v <= max))
      fail("must be above " + short_number(above) + " and at most " + short_number(max) + ", got " +
           brief(j));
    return v;
  }
  int integer(int min, int max) const {
    if (!j.is_number_integer()) wrong("an integer");
    auto v = j.get<std::int64_t>();
    if (v < min || v > max)
      fail("must be from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + brief(j));
    return static_cast<int>(v);
  }
  bool boolean() const {
    if (!j.is_boolean()) wrong("true or false");
    return j.get<bool>();
  }
  const std::string& text() const {
    if (!j.is_string()) wrong("a text");
    return j.get_ref<const std::string&>();
  }
  // One of `choices`; returns its index.
  std::size_t choice(const char* what, std::initializer_list<const char*> choices) const {
    const std::string& s = text();
    std::size_t i = 0;
    std::string list;
    for (const char* c : choices) {
      if (s == c) return i;
      list += (i ? ", " : "") + std::string(c);
      ++i;
    }
    fail("unknown " + std::string(what) + " \"" + s + "\" (" + list + ")");
  }
  std::size_t size() const {
    if (!j.is_array()) wrong("an array");
    return j.size();
  }
  JsonAt operator[](std::size_t i) const { return {j[i], pointer_child(place, i)}; }
  // A value as a scene field of type T holds it (value_codec.h: Vec3, Color, float, ...).
  template <class T>
  T decoded() const {
    T out{};
    if (auto p = decode(j, out)) fail(p->message, p->id);
    return out;
  }
  // [x, y, z] numbers within the range of a float.
  Vec3 vec3() const { return decoded<Vec3>(); }
  // [x, y, z] Euler degrees.
  Quat euler() const {
    Quat out;
    if (auto p = decode_euler(j, out)) fail(p->message, p->id);
    return out;
  }

  static std::string short_number(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

// The keys of one JSON object. Ask for each known key; finish() refuses the rest.
class JsonObject {
 public:
  explicit JsonObject(JsonAt at) : at_(at) {
    if (!at.j.is_object()) at.wrong("an object");
  }
  const JsonAt& at() const { return at_; }
  // The value of a key that keys() returned.
  JsonAt entry(const std::string& key) const { return {at_.j.at(key), pointer_child(at_.place, key)}; }
  bool has(std::string_view key) {
    seen_.emplace_back(key);
    return at_.j.contains(key);
  }
  JsonAt get(std::string_view key) {
    if (!has(key)) field_fail("missing_field", at_.place, "missing \"" + std::string(key) + "\"");
    return {at_.j.at(std::string(key)), pointer_child(at_.place, key)};
  }
  // Checks that no key other than those asked for is present.
  void finish() const {
    for (auto it = at_.j.begin(); it != at_.j.end(); ++it) {
      bool known = false;
      for (const auto& k : seen_) known = known || k == it.key();
      if (!known)
        field_fail("unknown_field", pointer_child(at_.place, it.key()), "unknown key \"" + it.key() + "\"");
    }
  }
  // Every key, for objects keyed by names (clips, nodes).
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (auto it = at_.j.begin(); it != at_.j.end(); ++it) {
      out.push_back(it.key());
      seen_.push_back(it.key());
    }
    return out;
  }

 private:
  JsonAt at_;
  std::vector<std::string> seen_;
};

// Reads parsed JSON with `read(JsonAt root)`, turning a FieldError into a
// LoadError for `file`.
template <class T, class Read>
LoadResult<T> read_parsed_json(LoadResult<nlohmann::json> json, const std::string& file, Read read) {
  if (!json) return json.error();
  try {
    return read(JsonAt{json.value(), ""});
  } catch (const FieldError& e) {
    return LoadError{e.id, file, e.place.empty() ? "/" : e.place, e.message, ""};
  }
}

// Parses a whole file with `read(JsonAt root)`.
template <class T, class Read>
LoadResult<T> read_json_asset(const std::string& file, Read read) {
  return read_parsed_json<T>(read_json_file(file), file, read);
}

// The same for text already in memory, named `file` in messages.
template <class T, class Read>
LoadResult<T> read_json_text(std::string_view text, const std::string& file, Read read) {
  return read_parsed_json<T>(parse_json_text(text, file), file, read);
}

}  // namespace engine
