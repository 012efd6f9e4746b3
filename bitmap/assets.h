// The picture files behind slots 0-168, and the pass that loads the
// timeline's sources before the first frame.
#pragma once
#include <array>

#include "bitmap/slots.h"

// "gfx/<name>.pcx", relative to the working directory.
extern const std::array<const char*, SLOT_PICTURES> assetPaths;

// Loads, once each and in order of first mention, every picture slot that a
// timeline entry names as src1 or src2. Leaves the track cursors untouched.
void preload_assets();
