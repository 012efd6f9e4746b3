// What the player says when the scale asked for does not fit the screen.
#pragma once
#include <cstdint>
#include <string>

#include "output/video.h"

// For -scale N on a desktop of width x height: one line (no newline) saying
// that the 640N x 400N picture is larger than the screen and what the player
// does instead (full screen: the picture stays centred and its edges are cut
// off; in a window: the window reaches past the screen's edges), with the
// scale -fit would choose. "" when it fits, for -fit, for scale 1 (the
// smallest there is) and when the desktop's size is unknown (0 x 0).
std::string scale_note(const VideoOptions& options, std::int32_t width, std::int32_t height);
