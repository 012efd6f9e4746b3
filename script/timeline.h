// The demo's choreography: eleven tracks of timeline entries, installed as the
// scheduler's trackList, and the timing report's rows bound to the effects.
#pragma once

// Tracks in trackList, before its null terminator.
constexpr int TRACK_COUNT = 11;

// Points trackList at the demo's tracks, every cursor at its track's first
// entry, binds the six effect rows of the timing table to their render
// operations and builds the 3D plane's trig tables. Both programs call it
// before anything else. One show per process: the entries' states are not
// reset.
void script_install();
