/*
 * Appends each address to one list before any spawn; an index into that list separates what was
 * already handed out from what is new.
 */
#include "engine/services/url_opener.h"

#include <string_view>

#include "platform/url.h"

namespace engine {

namespace {

UrlMode g_mode = UrlMode::Record;
UrlSpawner g_spawner = nullptr;
std::vector<std::string> g_opened;
std::size_t g_taken = 0;  // how many of g_opened take_new_urls has handed out

}  // namespace

void set_url_mode(UrlMode mode) { g_mode = mode; }
void set_url_spawner(UrlSpawner spawner) { g_spawner = spawner; }
UrlMode url_mode() { return g_mode; }
const std::vector<std::string>& opened_urls() { return g_opened; }
void clear_opened_urls() {
  g_opened.clear();
  // Must drop with the list: left at 3 over an empty list, the next take would start past the end.
  g_taken = 0;
}
std::vector<std::string> take_new_urls() {
  std::vector<std::string> out(g_opened.begin() + static_cast<std::ptrdiff_t>(g_taken), g_opened.end());
  g_taken = g_opened.size();
  return out;
}

}  // namespace engine

void open_url(std::string_view address) {
  using namespace engine;
  g_opened.emplace_back(address);
  // Passes the stored string, since `address` is only a view.
  if (g_mode == UrlMode::Spawn && g_spawner) g_spawner(g_opened.back());
}
