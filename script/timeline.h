// The demo's choreography: eleven tracks of timeline entries, installed as the
// scheduler's trackList; the timing report's rows, bound to the presentation
// and the effects; and the scene the show loop plays.
#pragma once

#include "runtime/show.h"

// Tracks in trackList, before its null terminator.
constexpr int TRACK_COUNT = 11;

// The rows of the timing report, in its order, each with its label:
// "Refresh" (the presentation), "Background zoom", "Twirl", "Adding with
// clamping", "Zoomrotator", "Crossfade Scrollers" and "3D plane" (the render
// operations of those six effects).
enum TimingRow {
    ROW_REFRESH,
    ROW_BACKGROUND_ZOOM,
    ROW_TWIRL,
    ROW_ADD_CLAMP,
    ROW_ZOOMROTATOR,
    ROW_CROSSFADE_SCROLLERS,
    ROW_PLANE,
};

// Points trackList at the demo's tracks, every cursor at its track's first
// entry, binds the seven rows of the timing table to their keys and labels
// and builds the 3D plane's trig tables. Every program calls it before
// anything else. One show per process: the entries' states are not reset.
void script_install();

// The timeline in trackList drawn through the slots, as the show loop plays
// it: the work bitmaps and then the preloaded pictures at start-up, the walk
// with slot_get each frame, slot 196 presented, every slot released at the
// end.
extern const ShowScene TIMELINE_SCENE;
