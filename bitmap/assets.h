// The picture files behind slots 0-168, and the pass that loads the
// timeline's sources before the first frame.
#pragma once
#include <array>

#include "bitmap/slots.h"
#include "runtime/show.h"

// "gfx/<name>.pcx", relative to the working directory.
extern const std::array<const char*, SLOT_PICTURES> assetPaths;

// Loads, once each and in order of first mention, every picture slot that a
// timeline entry names as src1 or src2, within one budget of pixels for all of
// them (the picture that would pass it ends the run, named). Leaves the track
// cursors untouched.
void preload_assets();

// The timeline in trackList drawn through the slots, as the show loop plays
// it: the work bitmaps and then the preloaded pictures at start-up, the walk
// each frame, slot 196 presented, every slot released at the end.
extern const ShowScene TIMELINE_SCENE;
