#pragma once
// Game time. The frame time is the real time since the last frame, capped at 1/3 s,
// times the time scale (headless runs use the fixed --dt as the real time).
// Physics steps are 0.02 s of game time each.

namespace game_time {

// Seconds of game time of the current frame; inside fixed_update and contact
// hooks it is the step's length (0.02 s).
float delta_time();
// Real seconds since the last frame (capped), not scaled.
float unscaled_delta_time();
// Length of one physics step: 0.02 s.
float fixed_delta_time();
// Game seconds since the program started.
float time();
int frame_count();
// Inside fixed_update and contact hooks: how many physics steps of this frame
// ran before this one (0 for the first, 1 for the second, ...); 0 outside a step.
// A frame that holds several steps (a slow device, a hitch) can play what would
// happen between frames between its steps.
int steps_before_in_frame();

// 1 is normal speed; 0 stops game time: no physics step runs, timers and
// routine waits stand still, frame updates still run with delta_time() == 0.
float time_scale();
void set_time_scale(float scale);

// The frame rate the windowed loop paces to (default 60).
int target_frame_rate();
void set_target_frame_rate(int fps);

}  // namespace game_time
