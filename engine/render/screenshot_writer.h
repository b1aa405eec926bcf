#pragma once
// How Renderer::save_screenshot turns the pixels into a file: the platform's
// PNG writer (write_png, engine/backend/png_writer.h), handed over at start by
// install_platform, so the renderer links no platform.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba` holds width * height pixels of 4 bytes, the top row first.
using ScreenshotWriter = bool (*)(const std::string& path, int width, int height,
                                  const std::vector<uint8_t>& rgba, std::string& error);
void set_screenshot_writer(ScreenshotWriter writer);
// Writes through the writer handed over; false with `error` filled without one.
[[nodiscard]] bool write_screenshot(const std::string& path, int width, int height,
                                    const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
