#pragma once
// Writing images as PNG files: the platform's (engine/desktop/png_writer.cpp,
// libpng; the page has no files and refuses). Headless.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba` holds width * height pixels of 4 bytes, the top row first. Writes to a
// temporary file beside `path` and renames it, so a reader never sees half a file.
[[nodiscard]] bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string& error);

// Reads a PNG back as RGBA (tests look at screenshots with it).
[[nodiscard]] bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                            std::string& error);

}  // namespace engine
