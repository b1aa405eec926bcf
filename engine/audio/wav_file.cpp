/*
 * Builds the complete WAV image in memory, a 44-byte header and then the samples, and writes it
 * with one call. The helpers append each number lowest byte first whatever the host's byte order,
 * so the fields must be appended in file order.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {
namespace {

void put16(std::vector<char>& b, std::uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_tag(std::vector<char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool write_wav(const AudioClip& clip, const std::string& path, std::string* error) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  std::vector<char> b;
  b.reserve(44 + data_bytes);
  put_tag(b, "RIFF");
  // This size leaves out the first 8 bytes: 44 - 8 = 36, plus the data. One sample gives 38.
  put32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<std::uint32_t>(clip.sample_rate));
  // Bytes per second: 44100 frames of 2 bytes make 88200.
  put32(b, static_cast<std::uint32_t>(clip.sample_rate) * 2);
  put16(b, 2);
  put16(b, 16);
  put_tag(b, "data");
  put32(b, data_bytes);
  for (std::int16_t s : clip.samples) put16(b, static_cast<std::uint16_t>(s));
  std::ofstream out(path, std::ios::binary);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  // Closing flushes, so the test below also sees a late write error, as well as a failed open.
  out.close();
  if (!out) {
    if (error) *error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace engine
