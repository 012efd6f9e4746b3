// The screen: a full-screen (or windowed) mode with the border, and each
// frame's picture.
#pragma once
#include <cstdint>

struct VideoOptions {
    bool window = false;    // a window of the enlarged border's size instead of full screen
    std::int32_t scale = 1;  // whole-pixel enlargement, 1 to SCALE_MAX
    bool fit = false;        // the largest scale at which the border fits the desktop
};

// SDL with timer and video; a mode at the desktop's size (640x400
// when the desktop is smaller or its size unknown), full screen with the
// pointer hidden, or a window of the enlarged border's size; the border of
// gfx/border.chk drawn once, centred, and shown. The mode is 16-bit RGB565,
// or on a desktop of 32 bits a mode of its own depth, drawn in the same
// colours. A mode that cannot be set or has neither form, a display that is
// only a text terminal (unless SDL_VIDEODRIVER asked for it), and a missing
// border file ("File not found:gfx/border.chk") end the run. Without an X
// display and with a framebuffer device, SDL's framebuffer console driver
// draws on the console at the framebuffer's own depth (output/console.h).
void video_init(const VideoOptions& options);

// The 160x128 frame of 18-bit words, converted and drawn 4N wide and 2N tall
// in the middle of the screen; only that band is sent to the display.
void present_frame(const std::uint32_t* pixels);
