#pragma once
// Opens an address with the desktop's opener (started with the address as one
// argument, never through a shell). Headless runs record the address instead.

#include <string_view>

void open_url(std::string_view address);
