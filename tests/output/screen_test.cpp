// The frame and border conversion and placement into 16-bit buffers of many
// shapes, checked pixel by pixel against a plain per-screen-pixel reference,
// and the border file read.
#include "output/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

namespace {

constexpr std::uint16_t SENTINEL = 0xa5a5;
constexpr std::size_t GUARD = 4096;  // pixels past the last row that must stay untouched

// A buffer of height rows of pitch bytes, plus a guard, all SENTINEL.
struct Buffer {
    std::vector<std::uint16_t> mem;
    Target16 target;
    Buffer(std::int32_t w, std::int32_t h, std::int32_t pitch)
        : mem(static_cast<std::size_t>(h) * static_cast<std::size_t>(pitch / 2) + GUARD, SENTINEL),
          target{mem.data(), w, h, pitch} {}
};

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
// row) is inside both the block and the visible area, else SENTINEL.
template <class Value>
void expect_drawn(const Buffer& b, const Shape& s, ScreenCorner c, std::int32_t srcW, std::int32_t srcH, int sx, int sy,
                  Value value) {
    const std::int32_t stride = s.pitch / 2;
    const std::int32_t visible = std::min(s.w, stride);
    int bad = 0;
    for (std::size_t k = 0; k < b.mem.size() && bad < 5; ++k) {
        const auto row = static_cast<std::int32_t>(stride ? k / static_cast<std::size_t>(stride) : 0);
        const auto col = static_cast<std::int32_t>(stride ? k % static_cast<std::size_t>(stride) : 0);
        std::uint16_t expected = SENTINEL;
        const bool inBuffer = stride > 0 && row < s.h && col < visible;
        if (inBuffer && col >= c.x && col < c.x + srcW * sx && row >= c.y && row < c.y + srcH * sy)
            expected = value(((row - c.y) / sy) * srcW + (col - c.x) / sx);
        if (b.mem[k] != expected) {
            ++bad;
            ADD_FAILURE() << s.w << "x" << s.h << " pitch " << s.pitch << ": pixel " << col << "," << row
                          << " (word " << k << ") is " << b.mem[k] << ", expected " << expected;
        }
    }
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
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
    for (const Shape& s : SHAPES) {
        Buffer b(s.w, s.h, s.pitch);
        draw_frame(b.target, words.data());
        expect_drawn(b, s, s.frame, FRAME_W, FRAME_H, 4, 2, test_frame_565);
    }
}

TEST(Screen, FrameCornersOnCommonScreens) {
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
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
    const std::string file = test_border_file(BORDER_BYTES);
    const std::span<const std::uint8_t, BORDER_BYTES> border(reinterpret_cast<const std::uint8_t*>(file.data()),
                                                            BORDER_BYTES);
    for (const Shape& s : SHAPES) {
        Buffer b(s.w, s.h, s.pitch);
        draw_border(b.target, border);
        expect_drawn(b, s, s.border, BORDER_W, BORDER_H, 2, 2, test_border_565);
    }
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

}  // namespace
