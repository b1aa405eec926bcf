#pragma once
// The phone itself: its screen and its vibration. On the desktop (whose window
// keeps the screen on while it plays) and in headless runs they do nothing.

namespace device {

// While on, the screen does not dim (a run is going); off lets it.
void keep_screen_on(bool on);
// A short buzz, where the device can vibrate.
void vibrate(int milliseconds);

}  // namespace device
