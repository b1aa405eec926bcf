#pragma once
// The phone itself: its screen and its vibration. On the desktop (whose window
// keeps the screen on while it plays) and in headless runs they do nothing.
// The frame-rate read-out is drawn by the desktop's window (F3 flips it too);
// elsewhere only the choice is kept.

namespace device {

// While on, the screen does not dim (a run is going); off lets it.
void keep_screen_on(bool on);
// A short buzz, where the device can vibrate.
void vibrate(int milliseconds);
// Shows or hides the frame-rate read-out in the corner of the window.
void show_frame_readout(bool on);
bool frame_readout_shown();

}  // namespace device
