#pragma once
// The internet reachability answer behind platform/network.h.
//
// By default the system is asked whether a network interface other than loopback
// is up and has an address; the answer is cached for a second, since the game
// asks every frame. --offline / --online and play scripts force it. Main thread.

#include <optional>

#include "platform/network.h"

namespace engine {

// true: reachable, false: not reachable, nullopt: ask the system again.
void force_reachability(std::optional<bool> online);
std::optional<bool> forced_reachability();

// How the system is asked (system_network_up, engine/backend/system_network.h),
// handed over at start by install_platform. Without one, the answer is "not
// reachable" unless forced.
void set_network_probe(bool (*probe)());

// Once called (at the start of every frame), the cached answer is renewed here
// alone, never in the middle of a frame: every ask within a frame gets the same
// answer, and a recording of the session can say which.
void sample_reachability_for_frame();

}  // namespace engine
