/*
 * Turns a whole word into a number, returning nullopt if any part of it does not belong. The
 * integer readers share one digit loop over unsigned 64-bit values, so parse_integer adds only the
 * sign and the range; parse_float narrows what parse_number accepted.
 */
#include "engine/assets/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of `text` as a number, or nullopt past 2^64 - 1 or on anything but digits.
std::optional<std::uint64_t> digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic wraps silently. With v =
    // 1844674407370955161 a digit 5 gives exactly 2^64 - 1 and passes; a 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

}  // namespace

std::optional<long long> parse_integer(std::string_view text, long long min, long long max) {
  const bool negative = !text.empty() && text[0] == '-';
  auto magnitude = digits(negative ? text.substr(1) : text);
  if (!magnitude) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  if (*magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  // A magnitude of 2^63 does not fit a positive long long, so the minimum cannot be made by
  // negating.
  long long v = negative ? (*magnitude == kMax + 1 ? std::numeric_limits<long long>::min()
                                                   : -static_cast<long long>(*magnitude))
                         : static_cast<long long>(*magnitude);
  if (v < min || v > max) return std::nullopt;
  return v;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text) { return digits(text); }

std::optional<double> parse_number(std::string_view text) {
  // strtod also skips leading spaces and reads hex ("0x1p4"): neither is a decimal word.
  if (text.empty() || !(is_digit(text[0]) || text[0] == '-' || text[0] == '+' || text[0] == '.') ||
      text.find_first_of("xX") != std::string_view::npos)
    return std::nullopt;
  const std::string s(text);
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // "5kg" leaves end at the k, "1e999" sets errno, and "-inf", which passes the first-character
  // test, fails isfinite.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> parse_float(std::string_view text) {
  auto v = parse_number(text);
  // Checked before the cast, which is undefined for a double outside the float range.
  if (!v || std::fabs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace engine
