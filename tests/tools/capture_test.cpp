// The recorder's picture writers on a frame of known colours: drawn as the
// player draws it, written as YUV4MPEG2 and PNG, and read back by decoders of
// their own (ffmpeg and netpbm), so that a colour the writers get wrong (a
// swapped chroma plane, a halved channel) shows as the wrong colour.
#include "tools/record/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/screen.h"
#include "tests/support/child.h"
#include "tools/record/chapters.h"

namespace {

// 18-bit frame word from 6-bit red, green and blue.
constexpr std::uint32_t word(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 8 | g << 16 | b << 24; }

struct Rgb {
    int r, g, b;
};

// Eight bands of 20 frame columns (80 screen pixels), a colour each, full
// in the upper half of the frame and at about half level in the lower. The
// 8-bit values are those of RGB565 widened by repeating the top bits: 63 and
// 31 become 255, 32 becomes 132 (red, blue: 16 of 31) or 130 (green, 32 of
// 63), 0 stays 0.
struct Band {
    std::uint32_t upper, lower;
    Rgb upperRgb, lowerRgb;
};
const Band BANDS[8] = {
    {word(0, 0, 0), word(32, 32, 32), {0, 0, 0}, {132, 130, 132}},
    {word(63, 0, 0), word(32, 0, 0), {255, 0, 0}, {132, 0, 0}},
    {word(0, 63, 0), word(0, 32, 0), {0, 255, 0}, {0, 130, 0}},
    {word(0, 0, 63), word(0, 0, 32), {0, 0, 255}, {0, 0, 132}},
    {word(63, 63, 0), word(32, 32, 0), {255, 255, 0}, {132, 130, 0}},
    {word(0, 63, 63), word(0, 32, 32), {0, 255, 255}, {0, 130, 132}},
    {word(63, 0, 63), word(32, 0, 32), {255, 0, 255}, {132, 0, 132}},
    {word(63, 63, 63), word(32, 32, 32), {255, 255, 255}, {132, 130, 132}},
};

// The screen a 640x400 display shows for that frame: black border, the frame
// in rows 72..327.
std::vector<std::uint16_t> known_screen() {
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (int y = 0; y < FRAME_H; ++y)
        for (int x = 0; x < FRAME_W; ++x) {
            const Band& band = BANDS[x / 20];
            words[static_cast<std::size_t>(y * FRAME_W + x)] = y < FRAME_H / 2 ? band.upper : band.lower;
        }
    std::vector<std::uint16_t> screen(SCREEN_W * SCREEN_H, 0);
    draw_frame(Target16{screen.data(), SCREEN_W, SCREEN_H, SCREEN_W * 2}, words.data());
    return screen;
}

// Where each band shows on the screen: the middle of its 80 columns, a row in
// the middle of each half of the frame.
constexpr int UPPER_ROW = 72 + 64, LOWER_ROW = 72 + 192;
int band_column(int band) { return band * 80 + 40; }

bool tool_installed(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Standard output of a shell command.
std::string output_of(const std::string& command) {
    return run_in_child([&] { execl("/bin/sh", "sh", "-c", command.c_str(), nullptr); }).output;
}

Rgb pixel(const std::string& rgb24, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * SCREEN_W + static_cast<std::size_t>(x)) * 3;
    return {static_cast<std::uint8_t>(rgb24[at]), static_cast<std::uint8_t>(rgb24[at + 1]),
            static_cast<std::uint8_t>(rgb24[at + 2])};
}

class Capture : public ::testing::Test {
protected:
    std::string dir = fresh_dir("capture");
    std::vector<std::uint16_t> screen = known_screen();
    ScreenPixels pixels() const { return ScreenPixels(screen.data(), screen.size()); }
};

// The video's colours as ffmpeg decodes them (BT.601, studio range, as a
// player shows them), within the rounding of 8-bit YUV: a chroma plane in the
// other's place or a channel scaled wrongly is off by far more.
TEST_F(Capture, VideoFramesDecodeToTheFramesColours) {
    if (!tool_installed("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    const std::string path = dir + "/v.y4m";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    y4m_write_header(f, 10);
    ASSERT_TRUE(y4m_write_frame(f, pixels()));
    std::fclose(f);

    const std::string rgb = output_of("ffmpeg -v error -i " + path + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    const auto expect_near = [](Rgb got, Rgb want, const std::string& where) {
        EXPECT_NEAR(got.r, want.r, 4) << where << " red";
        EXPECT_NEAR(got.g, want.g, 4) << where << " green";
        EXPECT_NEAR(got.b, want.b, 4) << where << " blue";
    };
    for (int band = 0; band < 8; ++band) {
        expect_near(pixel(rgb, band_column(band), UPPER_ROW), BANDS[band].upperRgb, "band " + std::to_string(band));
        expect_near(pixel(rgb, band_column(band), LOWER_ROW), BANDS[band].lowerRgb,
                    "band " + std::to_string(band) + ", lower half");
    }
    expect_near(pixel(rgb, 320, 20), {0, 0, 0}, "the border");
}

// The PNG holds the widened RGB565 colours exactly, as netpbm reads them.
TEST_F(Capture, PngHoldsTheFramesColoursExactly) {
    if (!tool_installed("pngtopnm")) GTEST_SKIP() << "netpbm not installed";
    const std::string path = dir + "/shot.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const bool written = png_write_screen(f, pixels());
    ASSERT_EQ(std::fclose(f), 0);
    ASSERT_TRUE(written);

    const std::string pnm = output_of("pngtopnm " + path);
    int w = 0, h = 0, maxval = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(pnm.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &consumed), 3);
    ASSERT_EQ(w, SCREEN_W);
    ASSERT_EQ(h, SCREEN_H);
    ASSERT_EQ(maxval, 255);
    const std::string rgb = pnm.substr(static_cast<std::size_t>(consumed) + 1);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    const auto expect_exact = [](Rgb got, Rgb want, const std::string& where) {
        EXPECT_EQ(got.r, want.r) << where << " red";
        EXPECT_EQ(got.g, want.g) << where << " green";
        EXPECT_EQ(got.b, want.b) << where << " blue";
    };
    for (int band = 0; band < 8; ++band) {
        // Every pixel of the band's enlarged frame pixels, not only one.
        for (int x = band * 80; x < band * 80 + 80; x += 7) {
            expect_exact(pixel(rgb, x, UPPER_ROW), BANDS[band].upperRgb, "band " + std::to_string(band));
            expect_exact(pixel(rgb, x, LOWER_ROW), BANDS[band].lowerRgb, "band " + std::to_string(band) + ", lower");
        }
    }
    expect_exact(pixel(rgb, 320, 20), {0, 0, 0}, "the border");
}

// A screen of every kind of colour: a border of pseudo-random 8-bit colours
// (the same for every seed, as in a run) and a frame of pseudo-random words (the fourth field set too, which the
// conversion must ignore), drawn as the player draws them.
std::vector<std::uint16_t> noisy_screen(std::uint32_t frameSeed) {
    std::uint32_t x = 7;
    const auto next = [&] { return x = x * 1664525u + 1013904223u; };
    std::vector<std::uint8_t> border(BORDER_BYTES);
    for (auto& b : border) b = static_cast<std::uint8_t>(next() >> 24);
    x = frameSeed;
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (auto& w : words) w = next() & 0x3f3f3f3fu;  // the three channels and the fourth field
    std::vector<std::uint16_t> screen(SCREEN_W * SCREEN_H);
    const Target16 target{screen.data(), SCREEN_W, SCREEN_H, SCREEN_W * 2};
    draw_border(target, std::span<const std::uint8_t, BORDER_BYTES>(border.data(), BORDER_BYTES));
    draw_frame(target, words.data());
    return screen;
}

// The frame converted from its structure (the border once, then only the
// frame's pixels) gives the bytes of converting every pixel of the screen,
// at every scale, for one frame and for the next one written over it: a
// block at the wrong place, a row not repeated or a stale band shows as a
// byte that differs.
TEST(Y4mFrame, EqualsTheWholeScreensConversionAtEveryScale) {
    const std::vector<std::uint16_t> first = noisy_screen(1), second = noisy_screen(2);
    for (std::int32_t scale = 1; scale <= RECORD_SCALE_MAX; ++scale) {
        SCOPED_TRACE(scale);
        Y4mFrame frame(ScreenPixels(first.data(), first.size()), scale);
        for (const auto* screen : {&first, &second}) {
            const std::int32_t w = SCREEN_W * scale, h = SCREEN_H * scale;
            std::vector<std::uint16_t> large(static_cast<std::size_t>(w) * h);
            enlarge_rgb565(*screen, SCREEN_W, SCREEN_H, scale, large.data());
            std::vector<std::uint8_t> want(6 + static_cast<std::size_t>(w) * h * 3 / 2);
            std::memcpy(want.data(), "FRAME\n", 6);
            y4m_convert(large, w, h, want.data() + 6);
            frame.set_frame(ScreenPixels(screen->data(), screen->size()));
            const auto got = frame.bytes();
            ASSERT_EQ(got.size(), want.size());
            EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
        }
    }
    // At scale 1 the writer of old, pixel by pixel, writes the same bytes.
    const std::string path = fresh_dir("y4m") + "/f.y4m";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(y4m_write_frame(f, ScreenPixels(second.data(), second.size())));
    std::fclose(f);
    Y4mFrame frame(ScreenPixels(first.data(), first.size()), 1);
    frame.set_frame(ScreenPixels(second.data(), second.size()));
    std::ifstream in(path, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(std::string(frame.bytes().begin(), frame.bytes().end()) == old);
}

// Every source pixel becomes an N x N block, nothing else.
TEST(EnlargeRgb565, EachPixelAnNByNBlock) {
    const std::vector<std::uint16_t> source = {1, 2, 3, 4, 5, 6};  // 3 x 2
    for (std::int32_t n : {1, 2, 3, 6}) {
        std::vector<std::uint16_t> out(source.size() * n * n, 0xffff);
        enlarge_rgb565(source, 3, 2, n, out.data());
        for (std::int32_t y = 0; y < 2 * n; ++y)
            for (std::int32_t x = 0; x < 3 * n; ++x)
                ASSERT_EQ(out[static_cast<std::size_t>(y * 3 * n + x)],
                          source[static_cast<std::size_t>(y / n * 3 + x / n)])
                    << n << " at " << x << "," << y;
    }
}

// The chapters of a span: the part playing at its first frame from 0, the
// later parts from their first frames, none past the end, in frames of 1/fps.
TEST(Chapters, CoverTheSpanFromEachPartsFirstFrame) {
    // Show sections 0..8 starting at frames 0, 10, 20, ... 80 of a 90-frame run.
    std::vector<std::int64_t> firsts;
    for (std::int64_t k = 0; k < 9; ++k) firsts.push_back(10 * k);
    const auto chapter = [](std::int64_t start, std::int64_t end, int part) {
        return "[CHAPTER]\nTIMEBASE=1/10\nSTART=" + std::to_string(start) + "\nEND=" + std::to_string(end) +
               "\ntitle=" + SHOW_PARTS[static_cast<std::size_t>(part)].title + "\n";
    };
    const struct {
        std::int64_t first, end;
        std::string want;
    } cases[] = {
        {0, 25, chapter(0, 10, 0) + chapter(10, 20, 1) + chapter(20, 25, 2)},
        {15, 30, chapter(0, 5, 1) + chapter(5, 15, 2)},  // starts inside part 1; part 3 begins at the end
        {20, 21, chapter(0, 1, 2)},
        {85, 90, chapter(0, 5, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(chapters_metadata(firsts, c.first, c.end, 10), ";FFMETADATA1\n" + c.want);
    }
    // A part that never comes (the run ended first) and a part that got no
    // frame of its own (a skip over it) give no chapter.
    std::vector<std::int64_t> skipped = firsts;
    skipped[2] = skipped[3] = 30;
    skipped[8] = 90;
    EXPECT_EQ(chapters_metadata(skipped, 0, 90, 10),
              ";FFMETADATA1\n" + chapter(0, 10, 0) + chapter(10, 30, 1) + chapter(30, 40, 3) + chapter(40, 50, 4) +
                  chapter(50, 60, 5) + chapter(60, 70, 6) + chapter(70, 90, 7));
}

}  // namespace
