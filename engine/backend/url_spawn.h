#pragma once
// Opening an address the platform's way: the desktop's opener program
// (engine/desktop/url_spawn.cpp), a new tab in the browser
// (engine/web/web_url_opener.cpp). The URL opener's Spawn mode calls it
// (set_url_spawner, engine/services/url_opener.h).

#include <string>

namespace engine {

void spawn_url_opener(const std::string& address);
// The program spawn_url_opener starts ("xdg-open"); tests point it elsewhere.
// The browser opens addresses itself and ignores it.
void set_url_opener_program(std::string program);

}  // namespace engine
