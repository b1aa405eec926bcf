/*
 * Writes 8-bit RGBA pixels to a PNG file and reads one back, using libpng. Output goes to a
 * temporary file beside the target and is renamed over it once complete, so a failed write leaves
 * an earlier picture intact. On failure both functions return false with a message that starts
 * with the path.
 */
#include "engine/backend/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace engine {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string& error) {
  // Widened before multiplying, so large sizes do not overflow int. A 2x2 image needs 16 bytes;
  // extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = path + ": no image to write";
    return false;
  }
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = path + ": cannot write the file";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so a failure in any later png_ write call ends in
  // this cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(tmp.c_str());
    error = path + ": writing the PNG failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // screenshots: fast beats small
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * size_t(width) * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only now, before the rename.
  if (std::fclose(f) != 0) {
    std::remove(tmp.c_str());
    error = path + ": cannot write the file";
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
              std::string& error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = path + ": " + img.message;
    return false;
  }
  // Set before the size is computed: libpng converts to four bytes a pixel, so 2x3 gives 24.
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    error = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  // Set only on success, though rgba may already have been resized by a failed read.
  width = int(img.width);
  height = int(img.height);
  return true;
}

}  // namespace engine
