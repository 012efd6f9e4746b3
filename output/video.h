// The screen: the full-screen mode with the border, and each frame's picture.
#pragma once
#include <cstdint>

// SDL with timer, audio and video; a full-screen 16-bit RGB565 mode at the
// desktop's size (640x400 when the desktop is smaller or its size unknown);
// the pointer hidden; the border of gfx/border.chk drawn once, each pixel 2x2,
// centred, and flipped. A mode that cannot be set or is not RGB565, and a
// missing border file ("File not found:gfx/border.chk"), end the run.
void video_init();

// The 160x128 frame of 18-bit words, converted to RGB565 and drawn 4 wide and
// 2 tall in the middle of the screen, then flipped.
void present_frame(const std::uint32_t* pixels);
