#pragma once
// The URL opener behind platform/url.h.
//
// Windowed runs start the desktop's opener (xdg-open) with the address as its one
// argument, through posix_spawnp: no shell ever sees the address. Headless runs
// and tests record the addresses instead. Main thread.

#include <string>
#include <vector>

namespace engine {

enum class UrlMode {
  Record,  // keep the address in opened_urls() (the default: nothing leaves a test)
  Spawn,   // start the opener, and keep the address too
};

void set_url_mode(UrlMode mode);
UrlMode url_mode();

// Every address opened since the start (or the last clear), oldest first.
const std::vector<std::string>& opened_urls();
void clear_opened_urls();
// The addresses opened since the last call (or the last clear), oldest first:
// what a dump shows.
std::vector<std::string> take_new_urls();

// The program the Spawn mode starts ("xdg-open"); tests point it elsewhere.
void set_url_opener_program(std::string program);
// Opens `address` the platform's way (the Spawn mode's work): the desktop's
// opener program, or a new tab in the browser.
void spawn_url_opener(const std::string& address);

}  // namespace engine
