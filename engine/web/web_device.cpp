// The page's side of platform/device.h: the screen wake lock and the vibration
// (page.js holds the browser's side of both; a browser without them ignores the
// calls).

#include <emscripten.h>

#include "platform/device.h"

namespace device {

// clang-format off
void keep_screen_on(bool on) {
  EM_ASM({ if (Module.grKeepScreenOn) Module.grKeepScreenOn($0 !== 0); }, on ? 1 : 0);
}

void vibrate(int milliseconds) {
  EM_ASM({ if (Module.grVibrate) Module.grVibrate($0); }, milliseconds);
}
// clang-format on

}  // namespace device
