// The picture files behind slots 0-168, and the pass that loads the
// timeline's sources before the first frame.
#pragma once
#include <array>

#include "bitmap/slots.h"
#include "runtime/scheduler.h"
#include "runtime/show.h"

// "gfx/<name>.pcx", relative to the working directory.
extern const std::array<const char*, SLOT_PICTURES> assetPaths;

// Loads, once each and in order of first mention, every picture slot that an
// entry of the first MAX_TRACKS tracks names as src1 or src2. Reads the
// cursors (a track list closed by a null pointer, as trackList) and leaves
// them untouched.
void preload_assets(const Track* tracks);

// The timeline in trackList drawn through the slots, as the show loop plays
// it: the work bitmaps and then the preloaded pictures at start-up, the walk
// with slot_get each frame, slot 196 presented, every slot released at the
// end.
extern const ShowScene TIMELINE_SCENE;
