// The page has no files to write pictures to: the browser takes screenshots of
// the canvas itself (the browser test does). --screenshot is a desktop option.

#include "engine/backend/png_writer.h"

namespace engine {

bool write_png(const std::string& path, int, int, const std::vector<uint8_t>&, std::string& error) {
  error = path + ": the page writes no picture files; take a screenshot with the browser";
  return false;
}

bool read_png(const std::string& path, int&, int&, std::vector<uint8_t>&, std::string& error) {
  error = path + ": the page reads no picture files";
  return false;
}

}  // namespace engine
