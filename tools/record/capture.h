// What the recorder writes: the 640x400 screen as the player draws it, as
// YUV4MPEG2 frames and PNG pictures; the sound as a WAV file; frame hashes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include "output/screen.h"

// The whole screen the player shows on a 640x400 display: the border, and the
// frame enlarged into its middle, RGB565.
constexpr std::int32_t SCREEN_W = SCREEN_MIN_W;  // 640
constexpr std::int32_t SCREEN_H = SCREEN_MIN_H;  // 400
using ScreenPixels = std::span<const std::uint16_t, SCREEN_W * SCREEN_H>;

// "YUV4MPEG2 W640 H400 F<fps>:1 Ip A1:1 C420jpeg\n".
void y4m_write_header(std::FILE* out, std::int32_t fps);
// "FRAME\n" and the screen as BT.601 limited-range Y, then U and V at half
// size in both directions (each the mean of a 2x2 block; the border and the
// enlarged frame are made of whole 2x2 blocks, so nothing is lost). Returns
// false when the write fails.
bool y4m_write_frame(std::FILE* out, ScreenPixels screen);
constexpr std::int32_t Y4M_FRAME_BYTES = 6 + SCREEN_W * SCREEN_H * 3 / 2;

// An 8-bit RGB PNG of a width x height RGB565 picture (rows without gaps),
// each channel widened by repeating its top bits. Returns false when the
// encoder or a write fails.
bool png_write_rgb565(std::FILE* out, std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height);
// The same of the screen.
bool png_write_screen(std::FILE* out, ScreenPixels screen);

// The 44-byte header of a 44100 Hz 16-bit mono PCM WAV file holding the
// given number of samples.
void wav_write_header(std::FILE* out, std::int64_t samples);
