#include <cstdint>

#include "platform/animation.h"

// FNV-1a: the same name gives the same id in every run and on every thread,
// with no table to set up before the game's classes resolve their ids.
int animator_param_id(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}
