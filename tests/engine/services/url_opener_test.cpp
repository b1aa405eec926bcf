/*
 * Checks that opening an address either just records it or also starts an opener program,
 * depending on a process-wide mode. Mode, program and record are shared state, so the fixture
 * clears the record before a test and restores all three after it.
 */
#include "engine/services/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/backend/url_spawn.h"
#include "platform/url.h"
#include "support/temp_folder.h"

namespace {

struct UrlOpener : ::testing::Test {
  void SetUp() override { engine::clear_opened_urls(); }
  void TearDown() override {
    engine::set_url_mode(engine::UrlMode::Record);
    engine::set_url_opener_program("xdg-open");
    engine::clear_opened_urls();
  }
};

TEST_F(UrlOpener, RecordsAddressesWithoutStartingAnything) {
  engine::set_url_mode(engine::UrlMode::Record);
  engine::set_url_opener_program("/nonexistent/opener");
  open_url("market://details?id=run.grumlet");
  open_url("https://example.org/a b");
  EXPECT_EQ(engine::opened_urls(),
            (std::vector<std::string>{"market://details?id=run.grumlet", "https://example.org/a b"}));
}

TEST_F(UrlOpener, TheOpenerGetsTheAddressAsOneArgumentAndNoShellSeesIt) {
  TempFolder dir;
  // A stand-in opener that writes down how many arguments it got and the first.
  const std::string opener = dir.file("opener");
  // The script writes to got.part and then renames it, so the loop below that waits for got cannot
  // see half a file.
  dir.write("opener", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" + dir.file("got.part") + "\"\nmv \"" +
                          dir.file("got.part") + "\" \"" + dir.file("got") + "\"\n");
  ::chmod(opener.c_str(), 0755);
  engine::set_url_opener_program(opener);
  engine::set_url_mode(engine::UrlMode::Spawn);

  // A shell would split this address at its spaces and semicolon and would create the file pwned.
  const std::string address = "https://example.org/?q=a b;touch " + dir.file("pwned") + "&x=$(id)`id`'\"";
  open_url(address);
  // Spawning does not wait for the opener, so this polls for up to 500 x 10 ms, or 5 seconds.
  for (int i = 0; i < 500 && !dir.exists("got"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(dir.exists("got")) << "the opener was not started";
  EXPECT_EQ(dir.read("got"), "1\n" + address);
  EXPECT_FALSE(dir.exists("pwned"));
  EXPECT_EQ(engine::opened_urls().back(), address);
}

}  // namespace
