#pragma once
// What the page around the game sees of it (engine/web/page/index.html):
// a console line for the first frame, dumps the page asks for between frames
// (Module.grDump('Player tag:Wall')), a frame
// count for measuring, the page's own settings from its address, and the
// session's recording (Module.grRecording(), for the page's download link).

#include <functional>
#include <string>

namespace engine {

class World;

// The first scene is open: the page may now ask for dumps of `world`, until
// page_stopped().
void page_started(World& world);
void page_stopped();
// The running session's recording as it grows, for Module.grRecording().
// When it stops (page_recording_ends), its text stays there: a session that
// ended in a fault can still be downloaded.
void page_recording(std::function<std::string()> text);
void page_recording_ends();
// Once, after the first frame was drawn: "grumlet-run: first frame N ms after the
// page was opened" on the console.
void page_first_frame();
// After every frame, with the milliseconds the frame's own work took on the
// page's main thread (Module.grFrames counts the frames, Module.grFrameWorkMs
// adds up their work: the two read twice give the work of a frame).
void page_frame_done(double work_ms);
// True when the address asks for frames as fast as they come ("unpaced"),
// instead of one per display refresh.
bool page_unpaced();

}  // namespace engine
