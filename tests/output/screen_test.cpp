// The frame and border conversion and placement into 16-bit buffers of many
// shapes, checked pixel by pixel against a plain per-screen-pixel reference,
// and the border file read.
#include "output/screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

namespace {

constexpr std::size_t GUARD = 4096;  // pixels past the last row that must stay untouched

// A buffer of height rows of pitch bytes, plus a guard, all SENTINEL.
template <class Pixel, class Target>
struct BufferOf {
    static constexpr Pixel SENTINEL = static_cast<Pixel>(0xa5a5a5a5u);
    std::vector<Pixel> mem;
    Target target;
    BufferOf(std::int32_t w, std::int32_t h, std::int32_t pitch, Rgb32Layout layout = XRGB8888)
        : mem(static_cast<std::size_t>(h) * static_cast<std::size_t>(pitch / sizeof(Pixel)) + GUARD, SENTINEL),
          target(make(w, h, pitch, layout)) {}

private:
    Target make(std::int32_t w, std::int32_t h, std::int32_t pitch, Rgb32Layout layout) {
        if constexpr (sizeof(Pixel) == 2) {
            (void)layout;
            return {mem.data(), w, h, pitch};
        } else {
            return {mem.data(), w, h, pitch, layout};
        }
    }
};
using Buffer = BufferOf<std::uint16_t, Target16>;
using Buffer32 = BufferOf<std::uint32_t, Target32>;
constexpr std::uint16_t SENTINEL = Buffer::SENTINEL;

struct Shape {
    std::int32_t w, h, pitch;
    ScreenCorner frame, border;  // expected top-left corners
};

// The corners written out by hand: halves of odd sizes truncate, small
// targets give negative corners.
const Shape SHAPES[] = {
    {640, 400, 1280, {0, 72}, {0, 0}},
    {1920, 1080, 3840, {640, 412}, {640, 340}},
    {1366, 767, 2732, {363, 255}, {363, 183}},
    {1366, 767, 2768, {363, 255}, {363, 183}},    // pitch wider than the row
    {800, 600, 1728, {80, 172}, {80, 100}},       // pitch wider than the row
    {1280, 800, 1000, {320, 272}, {320, 200}},    // pitch narrower than the row: 500 pixels a row
    {639, 399, 1278, {-1, 71}, {-1, -1}},
    {641, 257, 1282, {0, 0}, {0, -72}},
    {320, 200, 640, {-160, -28}, {-160, -100}},
    {100, 50, 200, {-270, -103}, {-270, -175}},
    {700, 10, 1400, {30, -123}, {30, -195}},
    {0, 0, 0, {-320, -128}, {-320, -200}},
};

// What a pixel of the buffer must hold after drawing a picture of srcW x srcH
// pixels, each sx x sy on screen, at corner c: the pixel's value when (col,
// row) is inside both the block and the visible area, else the sentinel.
template <class B, class Value>
void expect_drawn(const B& b, std::int32_t w, std::int32_t h, std::int32_t pitch, ScreenCorner c, std::int32_t srcW,
                  std::int32_t srcH, int sx, int sy, Value value) {
    using Pixel = typename decltype(b.mem)::value_type;
    const std::int32_t stride = pitch / static_cast<std::int32_t>(sizeof(Pixel));
    const std::int32_t visible = std::min(w, stride);
    int bad = 0;
    for (std::size_t k = 0; k < b.mem.size() && bad < 5; ++k) {
        const auto row = static_cast<std::int32_t>(stride ? k / static_cast<std::size_t>(stride) : 0);
        const auto col = static_cast<std::int32_t>(stride ? k % static_cast<std::size_t>(stride) : 0);
        Pixel expected = B::SENTINEL;
        const bool inBuffer = stride > 0 && row < h && col < visible;
        if (inBuffer && col >= c.x && col < c.x + srcW * sx && row >= c.y && row < c.y + srcH * sy)
            expected = value(((row - c.y) / sy) * srcW + (col - c.x) / sx);
        if (b.mem[k] != expected) {
            ++bad;
            ADD_FAILURE() << w << "x" << h << " pitch " << pitch << ": pixel " << col << "," << row << " (word " << k
                          << ") is " << std::hex << b.mem[k] << ", expected " << expected;
        }
    }
}
template <class Value>
void expect_drawn(const Buffer& b, const Shape& s, ScreenCorner c, std::int32_t srcW, std::int32_t srcH, int sx, int sy,
                  Value value) {
    expect_drawn(b, s.w, s.h, s.pitch, c, srcW, srcH, sx, sy, value);
}

std::vector<std::uint32_t> test_frame() {
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
    return words;
}

std::span<const std::uint8_t, BORDER_BYTES> test_border() {
    static const std::string file = test_border_file(BORDER_BYTES);
    return std::span<const std::uint8_t, BORDER_BYTES>(reinterpret_cast<const std::uint8_t*>(file.data()),
                                                       BORDER_BYTES);
}

TEST(Screen, WordConversionTakesTheChannelBytesAsTheyStand) {
    struct Case {
        std::uint32_t word;
        std::uint16_t rgb565;
    };
    const Case cases[] = {
        {0x3f3f3f3f, 0xffff},  // every field 63
        {0x01010100, 0x0020},  // red 1, green 1, blue 1: green 1 only
        {0x0000003f, 0x0000},  // the fourth field never shows
        {0x00003f00, 0xf800},
        {0x003f0000, 0x07e0},
        {0x3f000000, 0x001f},
        {0x20102000, 0x8210},  // red 32, green 16, blue 32
        {0xffffff00, 0x185f},  // unmasked bytes: (127 << 11) + (255 << 5) + 127, low 16 bits
    };
    for (const Case& c : cases) EXPECT_EQ(rgb565_from_word(c.word), c.rgb565) << std::hex << c.word;
    EXPECT_EQ(rgb565_from_rgb8(255, 255, 255), 0xffff);
    EXPECT_EQ(rgb565_from_rgb8(7, 3, 7), 0x0000);
    EXPECT_EQ(rgb565_from_rgb8(8, 4, 8), 0x0821);
}

TEST(Screen, FrameIsDrawnFourByTwoCentredAndNothingElseChanges) {
    const std::vector<std::uint32_t> words = test_frame();
    for (const Shape& s : SHAPES) {
        Buffer b(s.w, s.h, s.pitch);
        draw_frame(b.target, words.data());
        expect_drawn(b, s, s.frame, FRAME_W, FRAME_H, 4, 2, test_frame_565);
    }
}

TEST(Screen, FrameCornersOnCommonScreens) {
    const std::vector<std::uint32_t> words = test_frame();
    // The first and last pixel of the frame, and the pixels just outside it.
    for (const Shape& s : {SHAPES[0], SHAPES[1], SHAPES[2]}) {
        Buffer b(s.w, s.h, s.pitch);
        draw_frame(b.target, words.data());
        const auto at = [&](std::int32_t x, std::int32_t y) { return b.mem[y * (s.pitch / 2) + x]; };
        const std::int32_t x1 = s.frame.x + 639, y1 = s.frame.y + 255;
        EXPECT_EQ(at(s.frame.x, s.frame.y), test_frame_565(0));
        EXPECT_EQ(at(x1, y1), test_frame_565(FRAME_WORDS - 1));
        EXPECT_EQ(at(s.frame.x, s.frame.y - 1), SENTINEL);
        EXPECT_EQ(at(x1, y1 + 1), SENTINEL);
        if (s.frame.x > 0) {
            EXPECT_EQ(at(s.frame.x - 1, s.frame.y), SENTINEL);
        }
    }
}

TEST(Screen, BorderIsDrawnTwoByTwoCentredAndNothingElseChanges) {
    for (const Shape& s : SHAPES) {
        Buffer b(s.w, s.h, s.pitch);
        draw_border(b.target, test_border());
        expect_drawn(b, s, s.border, BORDER_W, BORDER_H, 2, 2, test_border_565);
    }
}

// RGB565 widened to 8 bits a channel by repeating the top bits.
TEST(Screen, ThirtyTwoBitPixelsAreTheRgb565ColoursWidened) {
    struct Case {
        std::uint16_t rgb565;
        std::uint32_t xrgb;
    };
    const Case cases[] = {
        {0x0000, 0x000000}, {0xffff, 0xffffff}, {0xf800, 0xff0000}, {0x07e0, 0x00ff00}, {0x001f, 0x0000ff},
        {0x8410, 0x848284},  // red 16 -> 132, green 32 -> 130, blue 16 -> 132
        {0x0821, 0x080408},  // the lowest bit of each: 1 -> 8, 1 -> 4, 1 -> 8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb32_from_565(c.rgb565, XRGB8888), c.xrgb) << std::hex << c.rgb565;
        // The same channels at other places: blue, green, red from the top.
        const std::uint32_t abgr = (c.xrgb & 0xff) << 16 | (c.xrgb & 0xff00) | (c.xrgb >> 16 & 0xff);
        EXPECT_EQ(rgb32_from_565(c.rgb565, Rgb32Layout{0, 8, 16}), abgr) << std::hex << c.rgb565;
    }
}

// Whole-pixel scaling: every frame pixel 4N x 2N and every border pixel
// 2N x 2N, both centred, clipped, into 16- and 32-bit buffers of several
// shapes, against the per-screen-pixel reference.
TEST(Screen, ScaledPicturesAreCentredWholePixelBlocksAtBothDepths) {
    const std::vector<std::uint32_t> words = test_frame();
    struct ScaledShape {
        std::int32_t w, h, pitch16, scale;
    };
    const ScaledShape shapes[] = {
        {1280, 800, 2560, 2}, {1920, 1080, 3840, 2}, {1920, 1080, 3872, 3},  // scale 3 clipped at the top and bottom
        {3840, 2160, 7680, 5}, {1366, 767, 2740, 2},  {700, 500, 1400, 8},   // mostly outside
    };
    const Rgb32Layout abgr{0, 8, 16};
    for (const ScaledShape& s : shapes) {
        const ScreenCorner frame = frame_origin(s.w, s.h, s.scale), border = border_origin(s.w, s.h, s.scale);
        EXPECT_EQ(frame.x, s.w / 2 - 320 * s.scale);
        EXPECT_EQ(frame.y, s.h / 2 - 128 * s.scale);
        EXPECT_EQ(border.y, s.h / 2 - 200 * s.scale);
        const int fx = 4 * s.scale, fy = 2 * s.scale, bs = 2 * s.scale;

        Buffer f16(s.w, s.h, s.pitch16), b16(s.w, s.h, s.pitch16);
        draw_frame(f16.target, words.data(), s.scale);
        draw_border(b16.target, test_border(), s.scale);
        expect_drawn(f16, s.w, s.h, s.pitch16, frame, FRAME_W, FRAME_H, fx, fy, test_frame_565);
        expect_drawn(b16, s.w, s.h, s.pitch16, border, BORDER_W, BORDER_H, bs, bs, test_border_565);

        Buffer32 f32(s.w, s.h, 2 * s.pitch16, abgr), b32(s.w, s.h, 2 * s.pitch16, abgr);
        draw_frame(f32.target, words.data(), s.scale);
        draw_border(b32.target, test_border(), s.scale);
        expect_drawn(f32, s.w, s.h, 2 * s.pitch16, frame, FRAME_W, FRAME_H, fx, fy,
                     [&](std::int32_t i) { return rgb32_from_565(test_frame_565(i), abgr); });
        expect_drawn(b32, s.w, s.h, 2 * s.pitch16, border, BORDER_W, BORDER_H, bs, bs,
                     [&](std::int32_t i) { return rgb32_from_565(test_border_565(i), abgr); });
    }
}

// Scale 1 into 32-bit buffers, the path of a 24-bit desktop: the frame and
// the border on every shape, clipped, in the usual channel layout and in
// another.
TEST(Screen, ThirtyTwoBitTargetsAtScaleOneOnEveryShape) {
    const std::vector<std::uint32_t> words = test_frame();
    for (const Rgb32Layout layout : {XRGB8888, Rgb32Layout{0, 8, 16}}) {
        const auto frame = [&](std::int32_t i) { return rgb32_from_565(test_frame_565(i), layout); };
        const auto border = [&](std::int32_t i) { return rgb32_from_565(test_border_565(i), layout); };
        for (const Shape& s : SHAPES) {
            Buffer32 f(s.w, s.h, 2 * s.pitch, layout), b(s.w, s.h, 2 * s.pitch, layout);
            draw_frame(f.target, words.data());
            draw_border(b.target, test_border());
            expect_drawn(f, s.w, s.h, 2 * s.pitch, s.frame, FRAME_W, FRAME_H, 4, 2, frame);
            expect_drawn(b, s.w, s.h, 2 * s.pitch, s.border, BORDER_W, BORDER_H, 2, 2, border);
        }
    }
}

// The conversion on every colour and on words whose fields are not valid
// (each channel byte taken whole, the sum kept to 16 bits), at scales 1 and 2
// and both depths: six frames, four that together hold every RGB565 value,
// one of random words and one of valid words with a random one here and
// there, and a border of random bytes.
TEST(Screen, EveryColourAndAnyWordConvertAtEachScaleAndDepth) {
    constexpr std::int32_t FRAMES = 6;
    std::vector<std::uint32_t> words(FRAMES * FRAME_WORDS);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < words.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const auto c = static_cast<std::uint32_t>(i & 0xffff);
        // RGB565 value c from a valid word, noise in the dropped bits.
        const std::uint32_t valid = (seed >> 26) | ((c >> 11) << 1 | (seed >> 8 & 1)) << 8 | ((c >> 5) & 63) << 16 |
                                    ((c & 31) << 1 | (seed >> 9 & 1)) << 24;
        words[i] = i < 4 * FRAME_WORDS || (i >= 5 * FRAME_WORDS && i % 37 != 0) ? valid : seed;
    }
    const auto plain565 = [&](std::int32_t i) {
        const std::uint32_t w = words[static_cast<std::size_t>(i)];
        const std::uint32_t red = (w >> 8) & 0xff, green = (w >> 16) & 0xff, blue = w >> 24;
        return static_cast<std::uint16_t>(((red >> 1) << 11) + (green << 5) + (blue >> 1));
    };
    std::string border(BORDER_BYTES, '\0');
    for (char& byte : border) byte = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    const auto borderBytes = std::span<const std::uint8_t, BORDER_BYTES>(
        reinterpret_cast<const std::uint8_t*>(border.data()), BORDER_BYTES);
    const auto border565 = [&](std::int32_t i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(border.data()) + 4 * i;
        return rgb565_from_rgb8(p[1], p[2], p[3]);
    };

    for (const std::int32_t scale : {1, 2}) {
        const std::int32_t w = 640 * scale, h = 400 * scale, fx = 4 * scale, fy = 2 * scale, bs = 2 * scale;
        const ScreenCorner frame = frame_origin(w, h, scale);
        for (std::int32_t f = 0; f < FRAMES; ++f) {
            const std::uint32_t* frameWords = words.data() + f * FRAME_WORDS;
            const auto value = [&](std::int32_t i) { return plain565(f * FRAME_WORDS + i); };
            Buffer b16(w, h, 2 * w);
            draw_frame(b16.target, frameWords, scale);
            expect_drawn(b16, w, h, 2 * w, frame, FRAME_W, FRAME_H, fx, fy, value);
            for (const Rgb32Layout layout : {XRGB8888, Rgb32Layout{8, 16, 24}}) {
                Buffer32 b32(w, h, 4 * w, layout);
                draw_frame(b32.target, frameWords, scale);
                expect_drawn(b32, w, h, 4 * w, frame, FRAME_W, FRAME_H, fx, fy,
                             [&](std::int32_t i) { return rgb32_from_565(value(i), layout); });
            }
        }
        Buffer b16(w, h, 2 * w);
        draw_border(b16.target, borderBytes, scale);
        expect_drawn(b16, w, h, 2 * w, ScreenCorner{0, 0}, BORDER_W, BORDER_H, bs, bs, border565);
        Buffer32 b32(w, h, 4 * w, XRGB8888);
        draw_border(b32.target, borderBytes, scale);
        expect_drawn(b32, w, h, 4 * w, ScreenCorner{0, 0}, BORDER_W, BORDER_H, bs, bs,
                     [&](std::int32_t i) { return rgb32_from_565(border565(i), XRGB8888); });
    }
}

TEST(Screen, TheFrameBandIsWhatAFrameCoversOnTheScreen) {
    struct Case {
        std::int32_t w, h, scale;
        ScreenRect band;
    };
    const Case cases[] = {
        {640, 400, 1, {0, 72, 640, 256}},      {1920, 1080, 1, {640, 412, 640, 256}},
        {1366, 767, 1, {363, 255, 640, 256}},  {1920, 1080, 3, {0, 156, 1920, 768}},
        {3840, 2160, 5, {320, 440, 3200, 1280}}, {600, 200, 1, {0, 0, 600, 200}},  // clipped on all sides
        {1280, 800, 0, {320, 272, 640, 256}},    // scales outside 1..8 are held to them
        {0, 0, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = frame_rect(c.w, c.h, c.scale);
        EXPECT_EQ((std::array<std::int32_t, 4>{r.x, r.y, r.w, r.h}),
                  (std::array<std::int32_t, 4>{c.band.x, c.band.y, c.band.w, c.band.h}))
            << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST(Screen, FitTakesTheLargestWholeScaleOfTheBorder) {
    struct Case {
        std::int32_t w, h, scale;
    };
    const Case cases[] = {
        {640, 400, 1}, {1279, 800, 1}, {1280, 800, 2}, {1920, 1080, 2}, {2560, 1440, 3},
        {3840, 2160, 5}, {7680, 4320, 8}, {20000, 20000, 8}, {320, 200, 1}, {0, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// Runs the body inside a fresh folder and comes back.
class InFolder : public ::testing::Test {
protected:
    void enter(const std::string& name) {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        home = buffer;
        dir = fresh_dir(name);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        if (!home.empty()) {
            EXPECT_EQ(chdir(home.c_str()), 0);
        }
    }
    std::string home, dir;
};

using BorderFile = InFolder;

TEST_F(BorderFile, AShortFileLeavesTheRestBlack) {
    enter("border_short");
    // 250 whole pixels and one byte of the next.
    write_file("gfx/border.chk", test_border_file(1001));
    static std::array<std::uint8_t, BORDER_BYTES> border;
    border.fill(0xaa);
    border_load(border);

    Buffer b(640, 400, 1280);
    draw_border(b.target, border);
    const Shape s{640, 400, 1280, {0, 0}, {0, 0}};
    expect_drawn(b, s, {0, 0}, BORDER_W, BORDER_H, 2, 2,
                 [](std::int32_t i) { return i < 250 ? test_border_565(i) : std::uint16_t{0}; });
}

TEST_F(BorderFile, OnlyTheFirst256000BytesOfALongFileAreRead) {
    enter("border_long");
    write_file("gfx/border.chk", test_border_file(BORDER_BYTES) + std::string(5000, '\x7f'));
    static std::array<std::uint8_t, BORDER_BYTES> border;
    border_load(border);
    EXPECT_EQ(std::string(border.begin(), border.end()), test_border_file(BORDER_BYTES));
}

TEST_F(BorderFile, AMissingFileEndsTheRun) {
    enter("border_missing");
    const ChildResult r = run_in_child([] {
        static std::array<std::uint8_t, BORDER_BYTES> border;
        border_load(border);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: File not found:gfx/border.chk at :0.000000\n");
}

// A FIFO in the file's place would hold the run in open until a writer came
// (the alarm turns that into a failure); it is refused like a picture's.
TEST_F(BorderFile, AFifoOrAFolderEndsTheRunSayingWhatItIs) {
    const struct {
        const char* kind;
        int (*make)(const char*, mode_t);
    } cases[] = {{"a FIFO", mkfifo}, {"a directory", mkdir}};
    for (const auto& c : cases) {
        enter(std::string("border_") + (c.make == mkdir ? "dir" : "fifo"));
        ASSERT_EQ(mkdir("gfx", 0700), 0);
        ASSERT_EQ(c.make("gfx/border.chk", 0600), 0) << c.kind;
        const ChildResult r = run_in_child([] {
            alarm(60);
            static std::array<std::uint8_t, BORDER_BYTES> border;
            border_load(border);
        });
        EXPECT_EQ(r.exitStatus, 1) << c.kind;
        EXPECT_EQ(r.output, std::string("Fatal Error: Not a regular file: gfx/border.chk is ") + c.kind +
                                " at :0.000000\n");
        ASSERT_EQ(chdir(home.c_str()), 0);
    }
}

}  // namespace
