// The PCX reader on small files written here, and on a picture written by an
// independent encoder.
#include "bitmap/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "tests/support/child.h"

namespace {

std::string header(int width, int height) {
    std::string h(128, '\0');
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    h[8] = static_cast<char>((width - 1) & 255), h[9] = static_cast<char>((width - 1) >> 8);
    h[10] = static_cast<char>((height - 1) & 255), h[11] = static_cast<char>((height - 1) >> 8);
    return h;
}

std::string palette_block() {
    std::string p = "\x0c";
    for (int i = 0; i < 256; ++i) p += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    return p;
}

class Pcx : public ::testing::Test {
protected:
    std::string dir = fresh_dir("pcx");
    Bitmap* load(const std::string& bytes) {
        write_file(dir + "/p.pcx", bytes);
        return pcx_load((dir + "/p.pcx").c_str());
    }
    static std::vector<int> pixels(const Bitmap* b) {
        return {b->indices(), b->indices() + b->width * b->height};
    }
};

TEST_F(Pcx, CodeForms) {
    struct Case {
        int width;
        std::string codes;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, "\xc1\x07", {7}},
        {63, "\xff\x07", std::vector<int>(63, 7)},
        {2, "\xc0\x07\xbf\x05", {191, 5}},  // a zero run consumes its value
        {3, "\xc5\x09", {9, 9, 9}},        // a run cut at the last pixel
        {4, "\x01\xc2\x02\x03", {1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        Bitmap* b = load(header(c.width, 1) + c.codes + palette_block());
        EXPECT_EQ(b->width, c.width);
        EXPECT_EQ(b->height, 1);
        EXPECT_EQ(b->depth, DEPTH_CLUT);
        EXPECT_EQ(pixels(b), c.expected) << c.width;
        bitmap_destroy(b);
    }
}

TEST_F(Pcx, PaletteLosesTwoBitsAndBothCopiesAgree) {
    std::string pal = "\x0c\xff\x80\x03";
    pal += std::string(765, '\0');
    Bitmap* b = load(header(1, 1) + std::string("\x00", 1) + pal);
    EXPECT_EQ(b->palette[0], 63u << 8 | 32u << 16);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], b->basePalette[i]);
    bitmap_destroy(b);
}

TEST_F(Pcx, ThePaletteFollowsTheLastConsumedByteNotTheEndOfTheFile) {
    // The run stops the decoder after the first pixel; the palette marker is
    // the next byte whatever its value.
    Bitmap* b = load(header(1, 1) + "\xc1\x07" + "\x99" + "\x04\x08\x0c" + std::string(765, '\0') + "junk");
    EXPECT_EQ(b->palette[0], 1u << 8 | 2u << 16 | 3u << 24);
    bitmap_destroy(b);
}

TEST_F(Pcx, ReadsPastTheEndGive255) {
    Bitmap* b = load(header(160, 128));
    EXPECT_EQ(b->width * b->height, 20480);
    EXPECT_EQ(pixels(b), std::vector<int>(20480, 255));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], 0x3f3f3f00u) << i;
    bitmap_destroy(b);

    // A file that ends right after the picture data: a white palette.
    b = load(header(2, 1) + "\x01\x02");
    EXPECT_EQ(b->palette[17], 0x3f3f3f00u);
    bitmap_destroy(b);
}

// The decoding rules one byte at a time, reads past the end giving 255: the
// yardstick of the reader, which takes eight bytes at a time where it can.
struct Decoded {
    std::vector<int> pixels;
    std::vector<std::uint32_t> palette;
};
Decoded decode_reference(const std::string& file, int count) {
    std::size_t at = 128;
    const auto next = [&]() -> int { return at < file.size() ? static_cast<unsigned char>(file[at++]) : (++at, 255); };
    Decoded d;
    while (static_cast<int>(d.pixels.size()) < count) {
        const int c = next();
        if ((c & 0xC0) != 0xC0) {
            d.pixels.push_back(c);
        } else {
            const int v = next();
            for (int n = c & 0x3F; n > 0 && static_cast<int>(d.pixels.size()) < count; --n) d.pixels.push_back(v);
        }
    }
    next();
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t r = next() >> 2, g = next() >> 2, b = next() >> 2;
        d.palette.push_back(r << 8 | g << 16 | b << 24);
    }
    return d;
}

TEST_F(Pcx, LargePicturesOfEveryCodeMixMatchTheBytewiseRules) {
    // Long literal stretches, runs of every length (zero-length ones too),
    // runs that reach past the last pixel; whole files larger than the
    // reader's 64 KiB buffer, and the same files cut short at odd places.
    std::mt19937 rng(3);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{256, 256}, Size{333, 271}, Size{160, 128}, Size{73, 2}}) {
        const int count = size.w * size.h;
        for (int mix = 0; mix < 3; ++mix) {
            std::string codes;
            int produced = 0;
            while (produced < count + 40) {
                const int kind = static_cast<int>(rng() % 8);
                if (kind < 4 + mix) {  // a literal: anything without both top bits
                    codes += static_cast<char>(rng() % 0xC0);
                    ++produced;
                } else {
                    const int n = kind == 7 ? 0 : static_cast<int>(rng() % 64);
                    codes += static_cast<char>(0xC0 | n);
                    codes += static_cast<char>(rng());
                    produced += n;
                }
            }
            std::string tail = "\x0c";
            for (int i = 0; i < 768; ++i) tail += static_cast<char>(rng());
            const std::string whole = header(size.w, size.h) + codes + tail;
            for (const std::size_t cut : {whole.size(), whole.size() - 300, 128 + codes.size() / 2, std::size_t{70000},
                                          std::size_t{65536 + 128 + 5}}) {
                const std::string file = whole.substr(0, std::min(cut, whole.size()));
                const Decoded want = decode_reference(file, count);
                Bitmap* b = load(file);
                ASSERT_EQ(b->width * b->height, count);
                EXPECT_EQ(pixels(b), want.pixels) << size.w << "x" << size.h << " mix " << mix << " cut " << cut;
                EXPECT_EQ(std::vector<std::uint32_t>(b->palette, b->palette + 256), want.palette)
                    << size.w << "x" << size.h << " mix " << mix << " cut " << cut;
                bitmap_destroy(b);
            }
        }
    }
}

TEST_F(Pcx, MissingFileAndOversizedHeaderAreFatal) {
    const std::string longPath = dir + "/" + std::string(600, 'x') + ".pcx";
    const ChildResult missing = run_in_child([&] { pcx_load(longPath.c_str()); });
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.output, "Fatal Error: File not found:" + longPath + " at :0.000000\n");

    write_file(dir + "/huge.pcx", header(65536, 65536));
    const ChildResult huge = run_in_child([&] { pcx_load((dir + "/huge.pcx").c_str()); });
    EXPECT_EQ(huge.exitStatus, 1);
    EXPECT_EQ(huge.output, "Fatal Error: Picture too large: " + dir + "/huge.pcx is 65536x65536 at :0.000000\n");

    // 8192 x 8192 is exactly the largest picture taken.
    write_file(dir + "/edge.pcx", header(8192, 8193));
    const ChildResult edge = run_in_child([&] { pcx_load((dir + "/edge.pcx").c_str()); });
    EXPECT_EQ(edge.exitStatus, 1);
}

TEST_F(Pcx, LoadFileReadsEverythingAndFailsLikeThePictures) {
    write_file(dir + "/blob", std::string("abc\0def", 7));
    FileBlob* blob = load_file((dir + "/blob").c_str());
    ASSERT_EQ(blob->size, 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blob->data), 7), std::string("abc\0def", 7));
    free_file(blob);
    const ChildResult r = run_in_child([] { load_file("no/such/file"); });
    EXPECT_EQ(r.output, "Fatal Error: File not found:no/such/file at :0.000000\n");
}

// A picture written by netpbm's encoder reads to the same pixels and palette
// as netpbm's own decoder gives back.
TEST_F(Pcx, AgreesWithAnIndependentEncoderAndDecoder) {
    if (std::system("command -v ppmtopcx >/dev/null && command -v pcxtoppm >/dev/null") != 0)
        GTEST_SKIP() << "netpbm (ppmtopcx, pcxtoppm) is not installed";
    constexpr int W = 50, H = 37;  // even width: the encoder pads odd scan lines
    std::ostringstream ppm;
    ppm << "P6\n" << W << " " << H << "\n255\n";
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // About 200 colours with long runs and short ones.
            const int k = (x / 3 + y * 7) % 200;
            ppm << static_cast<char>(k) << static_cast<char>(255 - k) << static_cast<char>((k * 37) & 255);
        }
    }
    write_file(dir + "/in.ppm", ppm.str());
    const std::string pcx = dir + "/in.pcx", back = dir + "/back.ppm";
    ASSERT_EQ(std::system(("ppmtopcx -8bit " + dir + "/in.ppm > " + pcx + " 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("pcxtoppm " + pcx + " > " + back + " 2>/dev/null").c_str()), 0);

    std::ifstream in(back, std::ios::binary);
    std::string magic;
    int w, h, maxval;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    Bitmap* b = pcx_load(pcx.c_str());
    ASSERT_EQ(b->width, W);
    ASSERT_EQ(b->height, H);
    for (int i = 0; i < W * H; ++i) {
        const int r = in.get(), g = in.get(), bl = in.get();
        const std::uint32_t expected = static_cast<std::uint32_t>((r >> 2) << 8 | (g >> 2) << 16 | (bl >> 2) << 24);
        ASSERT_EQ(b->palette[b->indices()[i]], expected) << "pixel " << i;
    }
    bitmap_destroy(b);
}

}  // namespace
