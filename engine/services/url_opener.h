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

// How the Spawn mode opens an address: the platform's way (spawn_url_opener,
// engine/backend/url_spawn.h), handed over at start by install_platform. Without
// one, the Spawn mode only records.
using UrlSpawner = void (*)(const std::string& address);
void set_url_spawner(UrlSpawner spawner);

}  // namespace engine
