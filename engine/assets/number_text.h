#pragma once
// Numbers written as words (the command line, play scripts, the sound tool's
// options, numbered file names): the whole word must be the number, in base 10,
// with no spaces around it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// An integer from `min` to `max`: an optional '-' and digits (no '+').
std::optional<long long> parse_integer(std::string_view text, long long min, long long max);
// Digits only: 0 up to the largest 64-bit number.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);
// A finite decimal number ("0.5", "-3", "1e-2").
std::optional<double> parse_number(std::string_view text);
// The same, refused when it is beyond the range of a float.
std::optional<float> parse_float(std::string_view text);

}  // namespace engine
