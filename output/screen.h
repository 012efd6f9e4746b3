// The picture side of the output without SDL: the 160x128 frame and the
// 320x200 border converted to RGB565 and drawn enlarged, centred, into any
// 16-bit pixel buffer, or into a 32-bit one in the same colours. The player
// draws into the locked SDL surface, the recorder into a 640x400 image in
// memory; both get the same pixels.
#pragma once
#include <cstdint>
#include <span>

// The frame: slot 196, 160x128 truecolour words, shown 4 wide and 2 tall.
constexpr std::int32_t FRAME_W = 160;
constexpr std::int32_t FRAME_H = 128;
constexpr std::int32_t FRAME_WORDS = FRAME_W * FRAME_H;  // 20480

// The border: gfx/border.chk, raw, no header, 320x200 pixels of 4 bytes
// (byte 0 ignored, then red, green, blue, each 0..255), rows from the top;
// shown with every pixel 2x2.
constexpr std::int32_t BORDER_W = 320;
constexpr std::int32_t BORDER_H = 200;
constexpr std::int32_t BORDER_BYTES = BORDER_W * BORDER_H * 4;  // 256000
constexpr const char* BORDER_PATH = "gfx/border.chk";

// The enlarged border is 640x400 (at scale 1): the smallest screen that
// shows it whole.
constexpr std::int32_t SCREEN_MIN_W = 2 * BORDER_W;
constexpr std::int32_t SCREEN_MIN_H = 2 * BORDER_H;

// Whole-pixel enlargement of the whole picture: at scale N the border is
// 640N x 400N and the frame 640N x 256N, each frame pixel 4N wide and 2N tall.
constexpr std::int32_t SCALE_MAX = 8;

// A 16-bit RGB565 pixel buffer (red bits 11-15, green 5-10, blue 0-4):
// height rows of pitch bytes each, of which the first width pixels are
// visible. Row y starts at pixel y * (pitch / 2) of pixels, as SDL addresses
// its surfaces; pitch may exceed 2 * width.
struct Target16 {
    std::uint16_t* pixels;
    std::int32_t width;   // pixels
    std::int32_t height;  // rows
    std::int32_t pitch;   // bytes per row
};

// Where the three 8-bit channels of a 32-bit pixel lie: bit shifts of red,
// green and blue. The bits outside them are written as 0.
struct Rgb32Layout {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb32Layout&) const = default;
};
constexpr Rgb32Layout XRGB8888 = {16, 8, 0};

// A 32-bit pixel buffer, addressed like Target16 with pitch / 4 pixels a row.
struct Target32 {
    std::uint32_t* pixels;
    std::int32_t width;   // pixels
    std::int32_t height;  // rows
    std::int32_t pitch;   // bytes per row
    Rgb32Layout layout;
};

// One 18-bit frame word (red bits 8-13, green 16-21, blue 24-29) as RGB565.
// Red and blue drop their lowest bit, green keeps all six; the fourth field
// (bits 0-5) is ignored. The channel bytes are taken whole, unmasked, and the
// result kept to 16 bits, so a valid word gives exact RGB565.
constexpr std::uint16_t rgb565_from_word(std::uint32_t word) {
    const std::uint32_t red = (word >> 8) & 0xff;
    const std::uint32_t green = (word >> 16) & 0xff;
    const std::uint32_t blue = word >> 24;
    return static_cast<std::uint16_t>(((red >> 1) << 11) + (green << 5) + (blue >> 1));
}

// One border pixel from its 8-bit red, green and blue: the top 5, 6, 5 bits.
constexpr std::uint16_t rgb565_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 11) + ((green >> 2) << 5) + (blue >> 3));
}

// An RGB565 colour widened to 8 bits a channel by repeating its top bits
// (31 -> 255, 63 -> 255, 16 -> 132): a 32-bit screen shows exactly the
// colours of a 16-bit one, black and white included.
constexpr std::uint32_t rgb32_from_565(std::uint16_t c, Rgb32Layout layout) {
    const std::uint32_t red = c >> 11, green = (c >> 5) & 63, blue = c & 31;
    return ((red << 3 | red >> 2) << layout.red) | ((green << 2 | green >> 4) << layout.green) |
           ((blue << 3 | blue >> 2) << layout.blue);
}

// Top-left corners of the enlarged pictures on a target of the given size,
// halves truncated: the border (640N x 400N) at (w/2 - 320N, h/2 - 200N), the
// frame (640N x 256N) at (w/2 - 320N, h/2 - 128N). Negative on a target
// smaller than the enlarged picture.
struct ScreenCorner {
    std::int32_t x;
    std::int32_t y;
};
constexpr ScreenCorner border_origin(std::int32_t width, std::int32_t height, std::int32_t scale = 1) {
    return {width / 2 - BORDER_W * scale, height / 2 - BORDER_H * scale};
}
constexpr ScreenCorner frame_origin(std::int32_t width, std::int32_t height, std::int32_t scale = 1) {
    return {width / 2 - 2 * FRAME_W * scale, height / 2 - FRAME_H * scale};
}

// The part of a width x height screen that the frame covers at a scale:
// what a display must send again after each frame. Empty (w or h 0) when the
// frame lies wholly outside.
struct ScreenRect {
    std::int32_t x, y, w, h;
};
ScreenRect frame_rect(std::int32_t width, std::int32_t height, std::int32_t scale = 1);

// The largest scale (1 to SCALE_MAX) at which the 640x400 border fits a
// width x height screen; 1 when not even that fits.
std::int32_t fit_scale(std::int32_t width, std::int32_t height);

// Draws the 20480 frame words (rows of 160 from the top) into the target,
// each pixel 4N wide and 2N tall at scale N (1 to SCALE_MAX), the block at
// frame_origin. Every word is converted once. Only pixels that lie inside
// both the width and the row's pixels (pitch / bytes per pixel) and the
// height rows are written: a target too small for the frame shows the part
// that fits, and nothing outside the block changes.
void draw_frame(const Target16& target, const std::uint32_t* words, std::int32_t scale = 1);
void draw_frame(const Target32& target, const std::uint32_t* words, std::int32_t scale = 1);

// Draws the border file's 256000 bytes into the target, each pixel 2N x 2N,
// the block at border_origin, clipped like draw_frame.
void draw_border(const Target16& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale = 1);
void draw_border(const Target32& target, std::span<const std::uint8_t, BORDER_BYTES> border, std::int32_t scale = 1);

// Reads up to BORDER_BYTES of gfx/border.chk (relative to the working
// directory) into border with one read; bytes past the end of a short file are
// set to 0, which shows as black. A file that cannot be opened ends the run
// with "File not found:gfx/border.chk".
void border_load(std::span<std::uint8_t, BORDER_BYTES> border);
