// Whether the frame-rate read-out is shown (platform/device.h): one choice for
// the whole program, read by the desktop's window each frame.

#include "platform/device.h"

namespace device {
namespace {
bool g_frame_readout = false;
}  // namespace

void show_frame_readout(bool on) { g_frame_readout = on; }
bool frame_readout_shown() { return g_frame_readout; }

}  // namespace device
