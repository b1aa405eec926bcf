#pragma once
// A display for window tests: the one in $DISPLAY, or a private Xvfb started on
// first use (found with -displayfd, so parallel test programs never collide) and
// stopped when the test program exits.

#include <string>

namespace test {

// True when a display is there (DISPLAY is then set); false with the reason.
bool ensure_display(std::string* why);

}  // namespace test
