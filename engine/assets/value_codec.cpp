/*
 * Converts between JSON values and the engine's field types. Each decode returns nullopt on
 * success or a Problem that says what was expected and what was found, and writes its result only
 * on success, so a refused value leaves the caller's variable as it was. The vector and colour
 * forms share numbers(), which fills a local array first. The encode functions write floats with
 * few digits, in forms that decode reads back.
 */
#include "engine/assets/value_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// The kind of a JSON value in words, for "expected a number, got a text".
std::string kind_of(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string:
      return "the text " + brief(j);
    case nlohmann::json::value_t::array:
      return "an array of " + std::to_string(j.size());
    case nlohmann::json::value_t::object:
      return "an object";
    // The remaining kinds are mainly numbers, whose own digits say enough in a message.
    default:
      return brief(j);
  }
}

Problem wrong(const char* expected, const nlohmann::json& j) {
  return {"wrong_type", std::string("expected ") + expected + ", got " + kind_of(j)};
}

Problem beyond_float(const nlohmann::json& j) {
  return {"bad_value", "the number " + brief(j) + " is beyond the range of a float"};
}

// A JSON number as a float, when it is within the float's range.
bool to_float(const nlohmann::json& j, float& out) {
  double d = j.get<double>();
  // Written as a negated <= so that NaN, for which every comparison is false, is refused too. 1e39
  // is refused; 1e-60 passes and becomes 0.
  if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

// Each of the n numbers of an array; a problem when it is not such an array.
std::optional<Problem> numbers(const nlohmann::json& j, std::size_t n, float* out, const char* expected) {
  if (!j.is_array() || j.size() != n) return wrong(expected, j);
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return wrong(expected, j);
    // A failure here can leave the first elements of out filled, which is why callers pass a local
    // array.
    if (!to_float(j[i], out[i])) return beyond_float(j[i]);
  }
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string brief(const nlohmann::json& j) {
  // Indent -1 keeps the text on one line. The replace handler matters because dump() would
  // otherwise throw on invalid UTF-8, here while an error message is being made.
  std::string s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > 60) {
    // 57 bytes and the three dots make 60. s[cut] is the first byte dropped: if a two-byte
    // character fills bytes 56 and 57, the cut moves back to 56 and the whole character goes.
    std::size_t cut = 57;
    // Never cut a UTF-8 sequence in two.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s = s.substr(0, cut) + "...";
  }
  return s;
}

std::optional<Problem> decode(const nlohmann::json& j, int& out) {
  // Unsigned values are compared as uint64_t, since the largest ones would not fit the signed
  // type. 2147483647 passes, 2147483648 does not, and -2147483648 is the lowest accepted.
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                               : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                  j.get<int64_t>() > std::numeric_limits<int>::max()))
      return Problem{"bad_value", "the integer " + brief(j) + " does not fit in 32 bits"};
    out = j.get<int>();
    return std::nullopt;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // 3.0 is an integer written by a tool that knows only doubles; 1.5 is not.
    if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return Problem{"bad_value", "expected an integer, got " + brief(j)};
    // The checks above come first because converting a double outside the range of int is
    // undefined.
    out = static_cast<int>(d);
    return std::nullopt;
  }
  return wrong("an integer", j);
}

std::optional<Problem> decode(const nlohmann::json& j, float& out) {
  // Integers count as numbers here, so 3 is accepted for a float field.
  if (!j.is_number()) return wrong("a number", j);
  if (!to_float(j, out)) return beyond_float(j);
  return std::nullopt;
}

std::optional<Problem> decode(const nlohmann::json& j, bool& out) {
  // 0 and 1 are not taken as booleans.
  if (!j.is_boolean()) return wrong("true or false", j);
  out = j.get<bool>();
  return std::nullopt;
}

std::optional<Problem> decode(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) return wrong("a text", j);
  out = j.get<std::string>();
  return std::nullopt;
}

std::optional<Problem> decode(const nlohmann::json& j, Vec2& out) {
  float f[2];
  if (auto p = numbers(j, 2, f, "[x, y]")) return p;
  out = {f[0], f[1]};
  return std::nullopt;
}

std::optional<Problem> decode(const nlohmann::json& j, Vec3& out) {
  float f[3];
  if (auto p = numbers(j, 3, f, "[x, y, z]")) return p;
  out = {f[0], f[1], f[2]};
  return std::nullopt;
}

std::optional<Problem> decode_euler(const nlohmann::json& j, Quat& out) {
  float f[3];
  if (auto p = numbers(j, 3, f, "Euler degrees [x, y, z]")) return p;
  out = Quat::euler(f[0], f[1], f[2]);
  return std::nullopt;
}

std::optional<Problem> decode(const nlohmann::json& j, Color& out) {
  float f[4] = {1, 1, 1, 1};
  // Three numbers leave alpha at the 1 set above. The values are not clamped, so a component above
  // 1 is kept. An array of another length falls through to the wrong_type answer at the end.
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    if (auto p = numbers(j, j.size(), f, "a colour [r, g, b, a] or \"#rrggbb\"")) return p;
    out = {f[0], f[1], f[2], f[3]};
    return std::nullopt;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      int c[4] = {255, 255, 255, 255};
      bool good = true;
      // Each step reads the pair after position i: "#ff8000" gives c[0] = 255 at i = 0, c[1] = 128
      // at i = 2 and c[2] = 0 at i = 4, and alpha keeps its 255. Nine characters add a fourth step
      // for alpha.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0)
          good = false;
        else
          c[i / 2] = hi * 16 + lo;
      }
      if (good) {
        out = Color::rgba8(c[0], c[1], c[2], c[3]);
        return std::nullopt;
      }
    }
    return Problem{"bad_value", "bad colour " + brief(j) + ": expected \"#rrggbb\" or \"#rrggbbaa\""};
  }
  return wrong("a colour [r, g, b, a] or \"#rrggbb\"", j);
}

std::optional<Problem> decode_enum(const nlohmann::json& j, int& out, const char* const* names,
                                   std::size_t count) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    std::string known;
    for (std::size_t i = 0; i < count; ++i) {
      // The position in names is the enum's value, so the order of the table must match the enum.
      // The comparison is exact, including case.
      if (s == names[i]) {
        out = static_cast<int>(i);
        return std::nullopt;
      }
      known += (i ? ", " : "") + std::string(names[i]);
    }
    return Problem{"bad_value", "unknown value " + brief(j) + " (one of " + known + ")"};
  }
  int v = 0;
  // Tested before the integer decode so that the message offers a name as well. 1.0 then passes as
  // 1, and 1.5 is refused.
  if (!j.is_number()) return wrong("a name or a number", j);
  if (auto p = decode(j, v)) return p;
  // The sign is tested first because a negative v would turn into a huge size_t.
  if (v < 0 || static_cast<std::size_t>(v) >= count)
    return Problem{"bad_value", "value " + brief(j) + " out of range 0.." + std::to_string(count - 1)};
  out = v;
  return std::nullopt;
}

nlohmann::ordered_json encode(float v) {
  // Also true for -0.0, which is therefore written without its sign.
  if (v == 0) return 0.0;
  // JSON has no infinity or NaN. The null written instead is refused by the float decode.
  if (!std::isfinite(v)) return nullptr;
  char buf[32];
#ifdef __EMSCRIPTEN__
  // The web build's standard library has no to_chars for floats: the fewest
  // digits that read back as the same float, as to_chars gives.
  for (int digits = 6; digits <= 9; ++digits) {
    // Nine significant digits are enough to tell any two floats apart, so the loop ends with a buf
    // that reads back as v.
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
#else
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  *r.ptr = '\0';
#endif
  // Going through the short text keeps the file readable: 0.1f becomes the double 0.1, where a
  // direct conversion would print as 0.10000000149011612.
  return std::strtod(buf, nullptr);
}

// A braced list of numbers becomes a JSON array, the form that numbers() expects.
nlohmann::ordered_json encode(Vec2 v) { return {encode(v.x), encode(v.y)}; }
nlohmann::ordered_json encode(Vec3 v) { return {encode(v.x), encode(v.y), encode(v.z)}; }
// Several sets of angles can describe one rotation, so these need not be the ones that were read.
nlohmann::ordered_json encode_euler(Quat q) { return encode(q.to_euler()); }
// Writes four numbers even for a colour that was read from "#rrggbb".
nlohmann::ordered_json encode(Color c) { return {encode(c.r), encode(c.g), encode(c.b), encode(c.a)}; }

}  // namespace engine
