/*
 * Writes a tiny RGBA image to disk, reads it back and expects the same size and bytes, then checks
 * that bad paths and short pixel data are refused. Failures come back as false, with the reason in
 * a string.
 */
#include "engine/backend/png_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace engine {
namespace {

TEST(Png, RoundTripsPixelsTopRowFirst) {
  // The process id keeps test runs at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("gr_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,   // top row: red, green
                               0,   0, 255, 255, 255, 255, 255, 128};  // bottom row: blue, half-clear white
  std::string error;
  ASSERT_TRUE(write_png(path, 2, 2, rgba, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  int w = 0, h = 0;
  std::vector<uint8_t> back;
  ASSERT_TRUE(read_png(path, w, h, back, error)) << error;
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, rgba);
  std::filesystem::remove_all(dir);
}

TEST(Png, UnwritablePlaceAndMissingPixelsAreErrors) {
  std::string error;
  std::vector<uint8_t> one(4, 255);
  EXPECT_FALSE(write_png("/nonexistent/dir/shot.png", 1, 1, one, error));
  EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos);
  // A 4 by 4 image needs 64 bytes of RGBA, and only 4 are given.
  EXPECT_FALSE(write_png("/tmp/never.png", 4, 4, one, error));
  int w, h;
  std::vector<uint8_t> px;
  EXPECT_FALSE(read_png("/nonexistent/x.png", w, h, px, error));
}

}  // namespace
}  // namespace engine
