#pragma once
// The power-up sound that magnet, shield and super boot share: the AudioSource
// of the scene object "_Scripts". A pickup may name its own clip for it.

#include "platform/audio.h"
#include "platform/ref.h"

// The shared source, inactive objects included; empty when the scene has none.
ComponentRef<AudioSource> find_pickup_sound();
// Plays the shared source, with `clip` when one is given.
void play_pickup_sound(const ComponentRef<AudioSource>& source, const AudioClipRef& clip);
