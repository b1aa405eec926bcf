/*
 * Keeps one process-wide function pointer and forwards each screenshot to it; while the pointer is
 * null, as it is at start, writing fails with a message naming the path.
 */
#include "engine/render/screenshot_writer.h"

namespace engine {

namespace {

ScreenshotWriter g_writer = nullptr;

}  // namespace

void set_screenshot_writer(ScreenshotWriter writer) { g_writer = writer; }

bool write_screenshot(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error) {
  if (!g_writer) {
    error = path + ": nothing writes pictures here";
    return false;
  }
  return g_writer(path, width, height, rgba, error);
}

}  // namespace engine
