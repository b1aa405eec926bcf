#pragma once
// ALSA prints its own lines on stderr for every failed step while SDL looks
// for a sound device (eight of them on a machine with no sound card), before
// the game's one line that says it runs silent. This hands ALSA an error
// handler that says nothing. ALSA is not linked: the library SDL would load
// is opened by name and, when it is there, kept open for the program's life,
// so SDL's own load finds the same copy with the quiet handler in place.
// Without the library (or off Linux) it does nothing. Any thread; once is
// enough, more calls change nothing.

namespace engine {

void quiet_alsa_errors();

}  // namespace engine
