#pragma once
// The persistent key-value store: 32-bit integers and texts by key.
//
// An integer key never written reads 0; a text key never written reads "".
// A key holds one kind of value; writing the other kind replaces it. Values
// written in a frame reach the disk at the end of that frame by atomic replace,
// without stalling the frame; no explicit flush is needed.

#include <string>
#include <string_view>

namespace settings {

int get_int(std::string_view key);
std::string get_string(std::string_view key);
bool has_key(std::string_view key);
void set_int(std::string_view key, int value);
void set_string(std::string_view key, std::string_view value);

}  // namespace settings
