// What the recorder writes: the 640x400 screen as the player draws it, as
// YUV4MPEG2 frames and PNG pictures; the sound as a WAV file; frame hashes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "output/screen.h"

// The whole screen the player shows on a 640x400 display: the border, and the
// frame enlarged into its middle, RGB565.
constexpr std::int32_t SCREEN_W = SCREEN_MIN_W;  // 640
constexpr std::int32_t SCREEN_H = SCREEN_MIN_H;  // 400
using ScreenPixels = std::span<const std::uint16_t, SCREEN_W * SCREEN_H>;

// Whole-pixel enlargement of the recording: at scale N (1 to RECORD_SCALE_MAX)
// the screen is 640N x 400N, each of its pixels an N x N block.
constexpr std::int32_t RECORD_SCALE_MAX = 6;

// "YUV4MPEG2 W<640N> H<400N> F<fps>:1 Ip A1:1 C420jpeg\n".
void y4m_write_header(std::FILE* out, std::int32_t fps, std::int32_t scale = 1);

// A width x height RGB565 picture (both even, rows without gaps) as BT.601
// limited-range Y, then U and V at half size in both directions, each the
// mean of a 2x2 block, into planes (width * height * 3 / 2 bytes). Every pixel
// goes through the table; the recorder uses it once for the border.
void y4m_convert(std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height,
                 std::uint8_t* planes);

// One frame of the video as written: "FRAME\n" and the planes of the screen
// at a scale, made from the screen's structure. The border is converted once,
// at construction; each frame converts only its 160x128 pixels (the first
// of each 4x2 block of the screen) and writes each as its block at the scale
// (4N x 2N luma samples, 2N x N of each chroma). The
// border and the enlarged frame are made of whole 2x2 blocks, so the chroma
// of a block is its pixel's own and the bytes are those of y4m_convert on the
// whole screen.
class Y4mFrame {
public:
    // screen: the 640x400 screen at scale 1 with the border drawn (its
    // frame band is written over by every set_frame).
    Y4mFrame(ScreenPixels screen, std::int32_t scale);
    // The frame band from the 640x400 screen at scale 1 (its border is not
    // read again).
    void set_frame(ScreenPixels screen);
    // "FRAME\n" and the three planes.
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::int32_t scale_;
    std::vector<std::uint8_t> bytes_;

};

// Writes the frame; false when the write fails.
bool y4m_write_frame(std::FILE* out, const Y4mFrame& frame);

// The same of a whole 640x400 screen, every pixel converted: the writer
// before Y4mFrame, kept as the reference it is tested against.
bool y4m_write_frame(std::FILE* out, ScreenPixels screen);
constexpr std::int32_t Y4M_FRAME_BYTES = 6 + SCREEN_W * SCREEN_H * 3 / 2;

// The picture enlarged by whole pixels: each source pixel an N x N block of
// out (width * N x height * N, rows without gaps).
void enlarge_rgb565(std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height,
                    std::int32_t scale, std::uint16_t* out);

// An 8-bit RGB PNG of a width x height RGB565 picture (rows without gaps),
// each channel widened by repeating its top bits. Returns false when the
// encoder or a write fails.
bool png_write_rgb565(std::FILE* out, std::span<const std::uint16_t> pixels, std::int32_t width, std::int32_t height);
// The same of the screen.
bool png_write_screen(std::FILE* out, ScreenPixels screen);

// The 44-byte header of a 44100 Hz 16-bit mono PCM WAV file holding the
// given number of samples.
void wav_write_header(std::FILE* out, std::int64_t samples);
