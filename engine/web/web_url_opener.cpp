// The page's way to open an address: a new tab, never the game's own. The
// addresses are recorded as on the desktop (url_opener.cpp).

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/backend/url_spawn.h"

// Only web and mail addresses: a "javascript:" or "data:" one would run in the page.
// clang-format off
EM_JS(int, gr_web_open_tab, (const char* address), {
  var url;
  try { url = new URL(UTF8ToString(address)); } catch (e) { return 1; }
  if (url.protocol !== 'https:' && url.protocol !== 'http:' && url.protocol !== 'mailto:') return 1;
  window.open(url.href, '_blank', 'noopener,noreferrer');
  return 0;
});
// clang-format on

namespace engine {

void set_url_opener_program(std::string) {}  // the browser opens addresses itself

void spawn_url_opener(const std::string& address) {
  if (gr_web_open_tab(address.c_str()) != 0)
    std::fprintf(stderr, "url: not opening \"%s\": not a web address\n", address.c_str());
}

}  // namespace engine
