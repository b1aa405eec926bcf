// The desktop's side of platform/device.h: SDL keeps the screen saver off while
// the game's window is open, and a desktop has nothing to vibrate.

#include "platform/device.h"

namespace device {

void keep_screen_on(bool) {}
void vibrate(int) {}

}  // namespace device
