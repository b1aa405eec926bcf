#pragma once
// Asking the system whether there is a network, bypassing the reachability
// cache and any forced answer: a non-loopback interface up on the desktop
// (engine/desktop/system_network.cpp), the browser's online state on the web.

namespace engine {

bool system_network_up();

}  // namespace engine
