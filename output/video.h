// The screen: the full-screen mode with the border, and each frame's picture.
#pragma once
#include <cstdint>

// SDL with timer, audio and video; the full-screen 16-bit mode; the border of
// gfx/border.chk drawn once and flipped.
void video_init();

// The 160x128 frame of 18-bit words, converted to RGB565 and drawn 4 wide and
// 2 tall in the middle of the screen, then flipped.
void present_frame(const std::uint32_t* pixels);
