/*
 * Passes the frame-rate target to the platform when the component is created.
 */
#include "game/progression/application_set.h"

#include "platform/time.h"

void ApplicationSet::awake() { game_time::set_target_frame_rate(TargetFrameRate); }
