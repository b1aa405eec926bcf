// The page's URL opener: an address opens in a new tab, never in the game's
// own. Recording works as on the desktop (see url_opener.h).

#include <emscripten.h>

#include <cstdio>
#include <string_view>

#include "engine/app/url_opener.h"
#include "platform/url.h"

// Only web addresses: a "javascript:" or "data:" address would run in the page.
EM_JS(int, gr_web_open_tab, (const char* address), {
  var url;
  try { url = new URL(UTF8ToString(address)); } catch (e) { return 1; }
  if (url.protocol !== 'https:' && url.protocol !== 'http:' && url.protocol !== 'mailto:') return 1;
  window.open(url.href, '_blank', 'noopener,noreferrer');
  return 0;
});

namespace engine {

namespace {

UrlMode g_mode = UrlMode::Record;
std::vector<std::string> g_opened;

}  // namespace

void set_url_mode(UrlMode mode) { g_mode = mode; }
UrlMode url_mode() { return g_mode; }
const std::vector<std::string>& opened_urls() { return g_opened; }
void clear_opened_urls() { g_opened.clear(); }
void set_url_opener_program(std::string) {}  // the browser opens addresses itself

}  // namespace engine

void open_url(std::string_view address) {
  using namespace engine;
  g_opened.emplace_back(address);
  if (g_mode == UrlMode::Spawn && gr_web_open_tab(g_opened.back().c_str()) != 0)
    std::fprintf(stderr, "url: not opening \"%s\": not a web address\n", g_opened.back().c_str());
}
